// gnuplot as a process: each plot's script (plots/<name>.gp, next to its data) drawn by a
// gnuplot of its own, all at once, each on a core of its own. A script gnuplot cannot draw
// leaves its messages in plots/<name>.log and an error line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kx::sim {

// Draws `names` (scripts `dir`/<name>.gp, each writing <name>.png into `dir`); answers an error
// line for every plot that did not come out.
std::vector<std::string> RunGnuplot(const std::filesystem::path& dir,
                                    const std::vector<std::string>& names);

}  // namespace kx::sim
