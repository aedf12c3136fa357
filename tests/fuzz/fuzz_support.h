// Shared by the fuzz targets: quiet logs, the shipped configuration, and a check that stops
// the run (a finding) when a property fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/configuration.h"
#include "data/game_tables.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"

namespace kx_fuzz {

inline void Quiet() {
  static const bool once = [] {
    kx::log::SetEcho(false);
    return true;
  }();
  (void)once;
}

// The configuration the game ships with, for the checks that need the tables.
inline const Kestrix::Configuration& Shipped() {
  static const Kestrix::Configuration config = [] {
    kx::storage::SetAssetsFolder(std::string(KESTRIX_SOURCE_DIR) + "/assets");
    const auto text = kx::storage::ReadTextResource("Configuration");
    auto parsed = text ? Kestrix::Configuration::Parse(*text) : std::nullopt;
    if (!parsed) {
      std::fprintf(stderr, "fuzz: the shipped Configuration.json does not load\n");
      std::abort();
    }
    return *parsed;
  }();
  return config;
}

inline void Require(bool holds, const char* what, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n%.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// One authored table ("login", "spin"): any text, after the reward names become numbers,
// parses or is refused without a crash or undefined behaviour; a table that passes its rules
// survives a write and a read unchanged.
template <typename Table, typename Validate>
int FuzzTable(const std::uint8_t* data, std::size_t size, Validate validate) {
  Quiet();
  const std::string text =
      Kestrix::ReplaceRewardNames(std::string(reinterpret_cast<const char*>(data), size));
  const auto table = kx::json::ParseRecord<Table>(text);
  if (!table || !validate(*table).empty()) return 0;
  const std::string written = kx::json::WriteRecord(*table);
  const auto again = kx::json::ParseRecord<Table>(written);
  Require(again.has_value(), "a written table reads again", written);
  Require(kx::json::WriteRecord(*again) == written, "the round trip keeps the table", written);
  Require(validate(*again).empty(), "a sound table stays sound");
  return 0;
}

}  // namespace kx_fuzz
