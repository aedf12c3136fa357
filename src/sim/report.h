// The study's report, all in one folder, made from the players' files alone:
//   series/*.csv     one file per series (cash, cash per minute, wallet level, denominations,
//                    milestones, boosters, adverts, purchases), one row per player and sample,
//                    and events.csv with the time of every upgrade and unlock;
//   summary.json     the run's settings, each group's figures and the pacing outcomes;
//   plots/*.png      made by gnuplot from plots/*.dat and plots/*.gp (kept, to re-plot or edit);
//   index.html       the plots with the run's settings and the pacing outcomes.
// Groups (a configuration and a policy) share each plot, so two configurations compare side by
// side.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/pacing.h"

namespace kx::sim {

// Reads every players/*.json under `dir`; unreadable files are listed in `errors`.
std::vector<PlayerResult> LoadPlayers(const std::filesystem::path& dir,
                                      std::vector<std::string>* errors);

struct ReportInput {
  nlohmann::ordered_json settings;  // shown as given
  std::vector<PacingOutcome> pacing;
  std::vector<std::string> failures;  // players that wrote nothing
  bool plots = true;                  // false: no gnuplot (CSVs, JSON and HTML only)
};

// Writes the report into `outDir`; answers error lines (a plot gnuplot could not make, a file
// that could not be written). The summary is answered too, for the caller's own use.
std::vector<std::string> WriteStudyReport(const std::vector<PlayerResult>& players,
                                          const ReportInput& input,
                                          const std::filesystem::path& outDir,
                                          nlohmann::ordered_json* summary);

// The summary alone (what summary.json holds), for tests and merging.
nlohmann::ordered_json Summarise(const std::vector<PlayerResult>& players,
                                 const ReportInput& input);

}  // namespace kx::sim
