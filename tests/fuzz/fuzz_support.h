// Shared by the fuzz targets: quiet logs, the shipped configuration, and a check that stops
// the run (a finding) when a property fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/configuration.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"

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

}  // namespace kx_fuzz
