// Pieces of the run report both runners write: frame-time summaries, the play tally, the
// process's peak resident memory, and writing the report file.
#pragma once

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/frame_stats.h"

namespace kx::app {

struct PlayTally;

nlohmann::ordered_json SummaryJson(const FrameTimeSummary& summary);
nlohmann::ordered_json PlayJson(const PlayTally& tally);

// The process's memory in mebibytes, read in one go from the kernel's own count of resident
// pages: what is resident now, and the most that has been resident at any moment so far
// (never below the first, and never lower than an earlier reading). 0 when unknown.
struct MemoryUse {
  double residentMiB = 0.0;
  double peakResidentMiB = 0.0;
};
MemoryUse MemoryNow();
// MemoryNow's figures alone.
double PeakResidentMebibytes();
double ResidentMebibytes();

// The moment the program started running: marked first thing in main, and again by a
// benchmark before each run it starts in one process (else every run after the first would
// time its first frame from the first run's start). Unmarked, the first call's moment.
// Main thread only.
void MarkProgramStart();
std::chrono::steady_clock::time_point ProgramStart();

// Writes `report` to `path` atomically; answers the process exit code (0, or 1 with an error
// line when it cannot be written).
int WriteReport(const std::filesystem::path& path, const nlohmann::ordered_json& report);

}  // namespace kx::app
