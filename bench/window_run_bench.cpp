// The game in its window, as a player starts it (pictures painted behind the first frames),
// with the tapper bot playing ten seconds; under whatever GL the display offers (Mesa's
// software GL under Xvfb in CI). One iteration, a whole run from the session's start to its
// quit path in a fresh data folder, as the first thing the process does (the first frame is
// timed from the program's start, as a player's would be). Counters, from the run's report:
//   first_frame_ms     program start to the first frame shown (budget 100 ms)
//   frame_cpu_ms       the main thread's CPU time per frame, mean (budget 1 ms)
//   frame_cpu_p50_ms   the same, median
//   owned_MiB          memory the game owns at the end: resident less what files back, so the
//                      GL driver's mapped libraries (and the pages the loader wrote in them)
//                      are left out (budget 50 MiB)
//   anon_MiB           every anonymous page at the end, the libraries' written pages included
// Its argument: 1 the player's default window (edges smoothed, the frame drawn aside and copied
// in), 0 the window with plain edges (--plain-edges: straight into the window).
// Skipped without a display.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/run_report.h"
#include "app/window_play.h"
#include "platform/log/log.h"

namespace {

void BM_WindowRun(benchmark::State& state) {
  kx::log::SetEcho(false);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kx_window_bench";
  const std::filesystem::path report = folder / "report.json";
  double firstFrame = 0.0, frameCpu = 0.0, frameCpuMedian = 0.0, owned = 0.0, anonymous = 0.0;
  int runs = 0;
  for (auto _ : state) {
    // As the command line does first: each run's first frame is timed from its own start.
    kx::app::MarkProgramStart();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    kx::app::RunOptions options;
    options.seconds = 10.0;
    options.seed = 1;
    options.seedGiven = true;
    options.dataDir = folder / "data";
    options.report = report;
    options.bot = "tapper";
    options.plainEdges = state.range(0) == 0;
    if (kx::app::PlayInWindow(options) == kx::app::kNoWindow) {
      state.SkipWithError("no display");
      break;
    }
    std::ifstream in(report);
    const nlohmann::json timing = nlohmann::json::parse(in)["timing"];
    firstFrame += timing["firstFrameMs"].get<double>();
    frameCpu += timing["frameWorkCpuMs"]["meanMs"].get<double>();
    frameCpuMedian += timing["frameWorkCpuMs"]["medianMs"].get<double>();
    owned += timing["ownedMiBAtEnd"].get<double>();
    anonymous += timing["anonymousMiBAtEnd"].get<double>();
    ++runs;
  }
  std::filesystem::remove_all(folder);
  if (runs == 0) return;
  state.counters["first_frame_ms"] = firstFrame / runs;
  state.counters["frame_cpu_ms"] = frameCpu / runs;
  state.counters["frame_cpu_p50_ms"] = frameCpuMedian / runs;
  state.counters["owned_MiB"] = owned / runs;
  state.counters["anon_MiB"] = anonymous / runs;
}
BENCHMARK(BM_WindowRun)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
