// The headless runner with the tapper bot: a minute (or ten) of game time per iteration, from
// the session's start to its quit path, in a fresh data folder each time. `realTimeFactor` is
// game time over wall time, start-up included (the targets: 1,500 for a minute, 3,000 for ten);
// `cpuRealTimeFactor` is game time over the process's CPU time. Argument: 0 the floor model
// (the headless default), 1 Bullet's full simulation (--physics full).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "app/headless_runner.h"
#include "platform/log/log.h"

namespace {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void BM_HeadlessTapper(benchmark::State& state, double gameSecondsPerRun) {
  kx::log::SetEcho(false);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_headless_bench";
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    std::filesystem::remove_all(folder);
    kx::app::RunOptions options;
    options.headless = true;
    options.seconds = gameSecondsPerRun;
    options.seed = seed++;
    options.seedGiven = true;
    options.dataDir = folder;
    options.bot = "tapper";
    options.physics =
        state.range(0) == 0 ? kx::physics::Simulation::Model : kx::physics::Simulation::Full;
    std::string error;
    const double cpuStart = ProcessCpuSeconds();
    const auto report = kx::app::PlayHeadless(options, &error);
    cpuSeconds += ProcessCpuSeconds() - cpuStart;
    if (!report) {
      state.SkipWithError(error.c_str());
      break;
    }
    gameSeconds += (*report)["gameSeconds"].get<double>();
    wallSeconds += (*report)["timing"]["wallSeconds"].get<double>();
  }
  std::filesystem::remove_all(folder);
  if (wallSeconds > 0.0) state.counters["realTimeFactor"] = gameSeconds / wallSeconds;
  if (cpuSeconds > 0.0) state.counters["cpuRealTimeFactor"] = gameSeconds / cpuSeconds;
}
void BM_HeadlessTapperMinute(benchmark::State& state) { BM_HeadlessTapper(state, 60.0); }
void BM_HeadlessTapperTenMinutes(benchmark::State& state) { BM_HeadlessTapper(state, 600.0); }
BENCHMARK(BM_HeadlessTapperMinute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HeadlessTapperTenMinutes)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
