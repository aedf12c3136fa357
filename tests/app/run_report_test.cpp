#include "app/run_report.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

namespace kx::app {
namespace {

// Touches every page of `mebibytes` of fresh memory, so it becomes resident.
std::unique_ptr<char[]> Resident(std::size_t mebibytes) {
  const std::size_t bytes = mebibytes << 20;
  auto block = std::make_unique<char[]>(bytes);
  for (std::size_t i = 0; i < bytes; i += 4096) block[i] = static_cast<char>(i);
  return block;
}

// The report's two memory figures: the peak is never below what is resident, it rises with
// memory taken, and it stays when that memory is given back.
TEST(RunReportMemory, ThePeakIsNeverBelowTheResidentSetAndKeepsItsHighWater) {
  const double before = PeakResidentMebibytes();
  ASSERT_GT(before, 0.0) << "the process's memory is readable";
  for (int round = 0; round < 20; ++round) {
    auto block = Resident(4);
    EXPECT_GE(PeakResidentMebibytes(), ResidentMebibytes()) << "round " << round;
  }
  double peakWithBlock = 0.0;
  {
    const double residentBefore = ResidentMebibytes();
    auto block = Resident(64);
    const MemoryUse now = MemoryNow();
    EXPECT_GE(now.peakResidentMiB, now.residentMiB);
    peakWithBlock = now.peakResidentMiB;
    EXPECT_GE(now.residentMiB, residentBefore + 32.0) << "64 MiB more are resident";
    EXPECT_GE(peakWithBlock, residentBefore + 32.0) << "and the peak counts them";
  }
  EXPECT_GE(PeakResidentMebibytes(), peakWithBlock) << "a peak does not fall";
}

}  // namespace
}  // namespace kx::app
