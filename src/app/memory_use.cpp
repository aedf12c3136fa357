#include "app/memory_use.h"

#include <fstream>
#include <sstream>
#include <string>

namespace kx::app {

double OwnedResidentMebibytes() {
  std::ifstream status("/proc/self/status");
  double kibibytes = 0.0;
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) != 0 && line.rfind("RssShmem:", 0) != 0) continue;
    std::istringstream fields(line.substr(line.find(':') + 1));
    double value = 0.0;
    fields >> value;
    kibibytes += value;
  }
  return kibibytes / 1024.0;
}

}  // namespace kx::app
