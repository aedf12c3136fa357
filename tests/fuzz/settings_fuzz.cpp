// settings.json: any text is read or refused whole without a crash or undefined behaviour;
// what is read is written back in a form that reads again to the same values.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/storage/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kx_fuzz::Quiet();
  const std::string text(reinterpret_cast<const char*>(data), size);
  kx::storage::SettingsStore store;
  std::string problem;
  if (!store.ReadText(text, &problem)) {
    kx_fuzz::Require(!problem.empty(), "a refused settings file says why");
    return 0;
  }
  const std::string written = store.Text();
  kx::storage::SettingsStore again;
  kx_fuzz::Require(again.ReadText(written, &problem), "written settings read again", problem);
  kx_fuzz::Require(again.Text() == written, "the round trip keeps the settings", written);
  return 0;
}
