// A study: many players, each a child process of its own (the game keeps process-wide state:
// its configuration, log and data folder), run `jobs` at a time on the machine's cores.
//
// Each child plays one player (player_run.h), writes players/<name>.json into the study's
// folder, and tells the parent the game seconds it has played through a pipe, so the parent can
// draw the progress bar. A child that fails or dies leaves no player file and is reported.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sim/player_run.h"

namespace kx::sim {

struct StudyProgress {
  int playersDone = 0;
  int players = 0;
  double gameSeconds = 0.0;       // played so far over every player
  double gameSecondsTotal = 0.0;  // asked for over every player
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;  // the players' processes', the running ones' so far included
  int jobs = 1;             // players at once
};

struct StudyResult {
  int playersWritten = 0;
  std::vector<std::string> failures;  // one line per player that wrote nothing
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;  // of every player's process
};

// Plays every spec, `jobs` at once, writing the players' files under `outDir`/players (the
// specs' data folders are their own); `onProgress` is called about ten times a second.
StudyResult RunStudy(const std::vector<PlayerSpec>& specs, const std::filesystem::path& outDir,
                     int jobs, const std::function<void(const StudyProgress&)>& onProgress);

}  // namespace kx::sim
