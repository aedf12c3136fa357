// kestrix-sim's commands:
//
//   kestrix-sim --players 64 --hours 2 --out D [--policy diligent,idle] [--first-seed S]
//               [--jobs J] [--processes] [--quiet] [--pacing FILE] [--assets DIR]
//               [--compare DIR2]
//   kestrix-sim merge D1 D2 ... --out D [--pacing FILE]
//
// A run plays --players seeds (from --first-seed) for every policy and every configuration
// (the game's assets, and with --compare a second asset folder on the same seeds), writes each
// player's file into D/players and then the report (report.h) made from D/players alone.
// Merge copies the shards' player files into D/players and makes the same report, so shards of
// a study merged read exactly as one run of all their seeds.
//
// Exit codes: 0 done and every pacing check holds; 1 a pacing check fails; 2 bad options or
// files; 3 a player wrote nothing or the report could not be made whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/player_run.h"
#include "sim/study.h"

namespace kx::sim {

struct StudyOptions {
  int players = 64;  // seeds per policy and configuration
  std::uint64_t firstSeed = 1;
  double hours = 2.0;  // of play per player
  std::vector<std::string> policies = {"diligent"};
  int jobs = 0;            // 0: every core
  bool processes = false;  // --processes: a child process per player instead of threads
  bool quiet = false;
  bool plots = true;
  std::optional<std::filesystem::path> pacing;
  std::optional<std::filesystem::path> assets;   // default: the game's own
  std::optional<std::filesystem::path> compare;  // a second asset folder
  std::filesystem::path out = "sim-out";
  double sampleSeconds = 10.0;
  float frameSeconds = 1.0f / 60.0f;
  physics::Simulation physics = physics::Simulation::Model;  // --physics
};

// Every player of the study, in order: configuration, policy, seed. Answers nothing and fills
// `error` for an unknown policy.
std::optional<std::vector<PlayerSpec>> PlanStudy(const StudyOptions& options, std::string* error);

// Makes the report of the players in `outDir`/players (pacing checked when a file is given);
// answers the exit code.
int ReportFolder(const std::filesystem::path& outDir,
                 const std::optional<std::filesystem::path>& pacing, bool plots,
                 const std::vector<std::string>& failures, bool quiet);

int RunStudyCommand(const StudyOptions& options);
int MergeCommand(const std::vector<std::filesystem::path>& shards, const std::filesystem::path& out,
                 const std::optional<std::filesystem::path>& pacing, bool plots, bool quiet);

// The whole command line; answers the exit code.
int SimMain(int argc, char** argv);

}  // namespace kx::sim
