#include "core/singleton_behavior.h"

namespace kx::core {

void SingletonWithoutEngine(std::string_view typeName) {
  // Reading a manager before any engine exists is a programming error that cannot be answered.
  kx::log::Error("[Singleton] " + std::string(typeName) + ".Instance was read with no engine");
  std::abort();
}

}  // namespace kx::core
