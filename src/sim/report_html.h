// The report's page (index.html), made from the summary alone (report.h): the run's settings;
// with two configurations, the authored values that differ and a table of what changed; the
// groups' readings side by side (a column per group); minutes to each milestone and wallet
// level beside their authored goals, prices and speeds; the pacing checks, a row per check
// with every configuration's result; the plots. Every number is written for people
// (report_format.h): no raw float reaches the page.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/report_plots.h"

namespace kx::sim {

std::string HtmlPage(const nlohmann::ordered_json& summary, const std::vector<Plot>& plots);

}  // namespace kx::sim
