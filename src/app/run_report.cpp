#include "app/run_report.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include <string>

#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "scene/play_observer.h"

namespace kx::app {

nlohmann::ordered_json SummaryJson(const FrameTimeSummary& s) {
  return {{"frames", s.frames}, {"meanMs", s.meanMs},     {"minMs", s.minMs},
          {"medianMs", s.medianMs}, {"p95Ms", s.p95Ms}, {"p99Ms", s.p99Ms},
          {"maxMs", s.maxMs}};
}

nlohmann::ordered_json PlayJson(const scene::PlayTally& t) {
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
           {{"rewarded", t.rewardedAdvertsShown}, {"interstitial", t.interstitialsShown}}}};
}

double PeakResidentMebibytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux counts kibibytes
}

double ResidentMebibytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::chrono::steady_clock::time_point ProgramStart() {
  static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}

int WriteReport(const std::filesystem::path& path, const nlohmann::ordered_json& report) {
  std::string error;
  if (!storage::WriteFileAtomically(path, report.dump(2) + "\n", &error)) {
    log::Error("Cannot write the report " + path.string() + ": " + error);
    return 1;
  }
  return 0;
}

}  // namespace kx::app
