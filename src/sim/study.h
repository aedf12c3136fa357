// A study: many players, run `jobs` at a time on the machine's cores.
//
// Each player (player_run.h) is a game of its own, with its own game context (its data folder,
// settings, random stream, clocks, log file), so players run on a pool of threads in one
// process; each writes players/<name>.json into the study's folder, and the pool tells the
// game seconds played for the progress bar. A player whose game throws leaves no file and is
// reported; the others play on.
//
// A game that crashes (a fault, not an exception) takes a threaded study down with it: the
// Processes isolation forks a child per player instead, so one crash costs one player. It
// plays the same seeds to the same results, at the price of a process per player.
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
  double cpuSeconds = 0.0;  // the players' (every thread of the study, or the players' processes)
  int jobs = 1;             // players at once
};

struct StudyResult {
  int playersWritten = 0;
  std::vector<std::string> failures;  // one line per player that wrote nothing
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;  // of every player (threads: the whole process's during the study)
};

enum class StudyIsolation {
  Threads,    // players on a pool of threads in this process
  Processes,  // a child process per player
};

// Plays every spec, `jobs` at once, writing the players' files under `outDir`/players (the
// specs' data folders are their own); `onProgress` is called about ten times a second.
StudyResult RunStudy(const std::vector<PlayerSpec>& specs, const std::filesystem::path& outDir,
                     int jobs, const std::function<void(const StudyProgress&)>& onProgress,
                     StudyIsolation isolation = StudyIsolation::Threads);

}  // namespace kx::sim
