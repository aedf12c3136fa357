// The "login" table (see FuzzTable in fuzz_support.h).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return kx_fuzz::FuzzTable<Kestrix::LoginDatabase>(data, size, Kestrix::ValidateLoginTable);
}
