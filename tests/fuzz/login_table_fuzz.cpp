// The "login" table: any text, after the reward names become numbers, parses or is refused
// without a crash or undefined behaviour; a table that passes its rules survives a write and a
// read unchanged.
#include <cstddef>
#include <cstdint>

#include "data/game_tables.h"
#include "fuzz_support.h"
#include "platform/storage/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kx_fuzz::Quiet();
  const std::string text =
      Kestrix::ReplaceRewardNames(std::string(reinterpret_cast<const char*>(data), size));
  const auto table = kx::json::ParseRecord<Kestrix::LoginDatabase>(text);
  if (!table || !Kestrix::ValidateLoginTable(*table).empty()) return 0;
  const std::string written = kx::json::WriteRecord(*table);
  const auto again = kx::json::ParseRecord<Kestrix::LoginDatabase>(written);
  kx_fuzz::Require(again.has_value(), "a written table reads again", written);
  kx_fuzz::Require(kx::json::WriteRecord(*again) == written, "the round trip keeps the table", written);
  kx_fuzz::Require(Kestrix::ValidateLoginTable(*again).empty(), "a sound table stays sound");
  return 0;
}
