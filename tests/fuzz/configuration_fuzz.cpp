// Configuration.json: parsing and validating any text neither crashes nor meets undefined
// behaviour; a configuration that passes survives a write and a read unchanged, and the
// lookups and formatters the game runs on it are sound.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/storage/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kx_fuzz::Quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto config = Kestrix::Configuration::Parse(text, &error);
  if (!config) {
    kx_fuzz::Require(!error.empty(), "a refused configuration says why");
    return 0;
  }
  if (!config->Validate().empty()) return 0;
  const std::string written = kx::json::WriteRecord(*config);
  const auto again = Kestrix::Configuration::Parse(written, &error);
  kx_fuzz::Require(again.has_value(), "a written configuration reads again", error);
  kx_fuzz::Require(kx::json::WriteRecord(*again) == written,
                   "the round trip keeps the configuration", written);
  kx_fuzz::Require(again->Validate().empty(), "a sound configuration stays sound");
  for (Kestrix::DollarType currency : Kestrix::kAllDollarTypes) {
    const auto* notes = config->GetListNote(currency);
    if (!notes) continue;
    for (const Kestrix::NoteData& note : *notes) {
      const float value = config->ConvertMoneyCurrency({currency, note.num});
      (void)Kestrix::Configuration::formatMoney(value);
      (void)Kestrix::Configuration::formatCoin(note.cost);
      kx_fuzz::Require(config->GetNoteIdx(currency, note.num) >= 0, "note index");
    }
  }
  return 0;
}
