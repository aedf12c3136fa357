// The report's series as CSV, one file per series under series/: a row per player and sample
// (config,policy,seed,minute,<the series' columns>), and events.csv with the minute of every
// upgrade, unlock, milestone and pack. Minutes keep three decimals and cash two: these files
// are for spreadsheets, not people.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sim/player_run.h"

namespace kx::sim {

// Writes every series of `players` into `dir` (made when missing); failures go to `errors`.
void WriteSeries(const std::vector<PlayerResult>& players, const std::filesystem::path& dir,
                 std::vector<std::string>& errors);

}  // namespace kx::sim
