/*
 * Turns what a run measured into report JSON, reads the process's memory, keeps the start mark
 * that first-frame times count from, and writes the finished report. Two pieces of state outlive
 * the calls: the highest memory peak seen, which every memory reading may raise, and the start
 * mark. The JSON builders only copy figures, in the order the report shows them.
 */
#include "app/run_report.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>

#include <string>

#include "app/play_observer.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"

namespace kx::app {

nlohmann::ordered_json SummaryJson(const FrameTimeSummary& s) {
  return {{"frames", s.frames}, {"meanMs", s.meanMs}, {"minMs", s.minMs}, {"medianMs", s.medianMs},
          {"p95Ms", s.p95Ms},   {"p99Ms", s.p99Ms},   {"maxMs", s.maxMs}};
}

nlohmann::ordered_json PlayJson(const PlayTally& t) {
  // A braced list becomes a JSON object only while each of its elements is a pair that starts with
  // a string; one bare value would turn that level into an array.
  return {{"notesSpawned", t.notesSpawned},
          {"notesTapped", t.notesTapped},
          {"notesPickedByRobot", t.notesPickedByRobot},
          {"notesCollected", t.notesCollected},
          {"cashEarned", t.cashEarned},
          {"counterMachine",
           {{"runs", t.counterMachineRuns},
            {"payouts", t.counterMachinePayouts},
            {"doubled", t.counterMachineDoubled},
            {"cash", t.counterMachineCash}}},
          {"giftBoxesOpened", t.giftBoxesOpened},
          {"milestonesReached", t.milestonesReached},
          {"currenciesOwned", t.currenciesOwned},
          {"boostersUsed", {{"robotHand", t.robotHandsUsed}, {"goldTime", t.goldTimesUsed}}},
          {"advertsShown",
           {{"rewarded", t.rewardedAdvertsShown}, {"interstitial", t.interstitialsShown}}},
          {"spending",
           {{"walletLevelsBought", t.walletLevelsBought},
            {"slotDenominationsBought", t.slotDenominationsBought},
            {"rubiesEarned", t.rubiesEarned},
            {"rubiesSpent", t.rubiesSpent},
            {"purchases",
             {{"started", t.purchasesStarted},
              {"purchased", t.purchasesMade},
              {"cancelled", t.purchasesCancelled},
              {"failed", t.purchasesFailed}}}}}};
}

MemoryUse MemoryNow() {
  // VmRSS and VmHWM come from the same counters in one reading; the resource-usage peak and
  // the page count of statm are kept apart and may disagree by megabytes.
  MemoryUse use;
  std::ifstream status("/proc/self/status");
  const auto mebibytes = [](const std::string& line) {
    // strtod skips the blanks after the colon and stops at the unit, so "VmRSS:  204800 kB" gives
    // 200.0.
    return std::strtod(line.c_str() + line.find(':') + 1, nullptr) / 1024.0;  // given in kB
  };
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) use.residentMiB = mebibytes(line);
    if (line.starts_with("VmHWM:")) use.peakResidentMiB = mebibytes(line);
  }
  // Still 0 when the status file could not be read or had no VmHWM line.
  if (use.peakResidentMiB <= 0.0) {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
      use.peakResidentMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux counts KiB
  }
  // The kernel's high-water mark is read from counters summed lazily across CPUs, so two
  // readings may even step back a little: the process keeps the highest it has seen.
  static std::atomic<double> highest{0.0};
  // Raises the shared peak without a lock. A failed exchange reloads seen, so the loop ends once
  // this reading is stored or a higher one is found. With 210 stored, a reading of 205 skips the
  // loop and 210 is reported; a successful exchange leaves the older, lower value in seen, hence
  // the max below.
  double seen = highest.load();
  const double now = std::max(use.peakResidentMiB, use.residentMiB);
  while (now > seen && !highest.compare_exchange_weak(seen, now)) {
  }
  use.peakResidentMiB = std::max(now, seen);
  return use;
}

double PeakResidentMebibytes() { return MemoryNow().peakResidentMiB; }
// Takes a full reading of its own and may raise the stored peak too; for two figures that must
// agree, use one MemoryNow result.
double ResidentMebibytes() { return MemoryNow().residentMiB; }

namespace {
std::chrono::steady_clock::time_point& StartMark() {
  // Set on the first call from either function below, so an unmarked program counts from whenever
  // it first asks.
  static std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}
}  // namespace

void MarkProgramStart() { StartMark() = std::chrono::steady_clock::now(); }

std::chrono::steady_clock::time_point ProgramStart() { return StartMark(); }

int WriteReport(const std::filesystem::path& path, const nlohmann::ordered_json& report) {
  std::string error;
  if (!storage::WriteFileAtomically(path, report.dump(2) + "\n", &error)) {
    log::Error("Cannot write the report " + path.string() + ": " + error);
    return 1;
  }
  return 0;
}

}  // namespace kx::app
