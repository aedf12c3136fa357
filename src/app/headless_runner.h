// The headless runner: the real game without a window, at a fixed frame time, as fast as the
// machine allows, with a bot playing if one is asked for; then the quit path and the report.
//
// The report (JSON) holds what happened: the run (seed, frames, game seconds, error lines
// written during it), what the bot did, what the game saw (notes spawned, tapped, collected;
// cash earned; counter-machine runs; milestones; currencies owned; boosters used; adverts
// shown) and, under "timing", the wall-clock figures (duration, speed against real time,
// frame-time statistics). Everything outside "timing" depends on the seed alone: the same
// seed gives the same report.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/options.h"

namespace kx::app {

// Plays a run and answers its report; nothing (and `error` filled) when the options cannot
// be run (an unknown bot).
std::optional<nlohmann::ordered_json> PlayHeadless(const RunOptions& options, std::string* error);

// Answers the process exit code (0 on success; 1 when the report cannot be written; 2 for
// options that cannot be run).
int RunHeadless(const RunOptions& options);

}  // namespace kx::app
