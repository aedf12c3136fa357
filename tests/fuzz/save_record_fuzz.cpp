// The save file: whatever the text, reading it neither crashes nor hangs, and a record that
// reads (mended or not) is saved as it reads: it loads again to the same record, unmended.
#include <cstddef>
#include <cstdint>

#include "data/record_check.h"
#include "fuzz_support.h"
#include "platform/storage/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kx_fuzz::Quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const Kestrix::Configuration* config :
       {&kx_fuzz::Shipped(), static_cast<const Kestrix::Configuration*>(nullptr)}) {
    const Kestrix::RecordReading reading = Kestrix::ReadPlayerRecord(text, config);
    if (!reading.record) {
      kx_fuzz::Require(!reading.problem.empty(), "a refused record says why");
      continue;
    }
    const std::string saved = kx::json::WriteRecord(*reading.record);
    kx_fuzz::Require(saved.find("null") == std::string::npos, "a saved record holds no null",
                     saved);
    const Kestrix::RecordReading again = Kestrix::ReadPlayerRecord(saved, config);
    kx_fuzz::Require(again.record.has_value(), "a saved record reads again", saved);
    kx_fuzz::Require(again.mended.empty(), "a saved record needs no mending",
                     again.mended.empty() ? saved : again.mended.front());
    kx_fuzz::Require(kx::json::WriteRecord(*again.record) == saved,
                     "the round trip keeps the record", saved);
  }
  return 0;
}
