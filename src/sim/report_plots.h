// The report's plots: gnuplot scripts and their data under plots/ (kept, to re-plot or edit),
// drawn to PNG by gnuplot.h. Every group (a configuration and a policy) shares each plot in a
// colour of its own, so two configurations compare side by side. Labels are shown as written
// (gnuplot's enhanced text is off: "assets_2" keeps its underscore).
//
//   cash           lifetime cash (log), median and p10-p90, with the median unlock minutes
//   income         cash earned per minute, median and p10-p90 in 2-minute windows, with the
//                  median unlock minutes (dashed, named) and milestone minutes (ticks, M1...)
//   wallet_levels  minutes to each wallet level (median, p10-p90)
//   milestones     minutes to each milestone (median, p10-p90)
//   purchase_gaps  the gaps between purchases (1-minute bins)
//   adverts        rewarded adverts per hour (10-minute windows)
//   dead_time      share of the time with nothing affordable, and with an upgrade affordable
//                  but not bought (10-minute windows)
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sim/analysis.h"

namespace kx::sim {

struct Plot {
  std::string name;   // plots/<name>.png
  std::string title;  // what it shows
};

// Writes the scripts and data of every plot into `dir`; answers the plots.
std::vector<Plot> WritePlots(const std::vector<Group>& groups, const std::filesystem::path& dir,
                             std::vector<std::string>& errors);

}  // namespace kx::sim
