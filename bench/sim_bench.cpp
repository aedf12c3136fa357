// The balance simulator's cost of an hour of play as a player progresses: an hour played on
// from a new player's save against an hour played on from the save of a player three hours
// in (its wallet levels, currencies and denominations), taken in turns, twice each, the
// cheaper of each pair kept. The promise is that the late hour costs what the early one costs
// (nothing that grows with play is walked per frame). CPU seconds of the process, and taking
// the two in turns, keep the figures comparable on a machine other work shares.
// Counters: newHour, lateHour (CPU seconds), lateOverNew; the scene's objects and the notes on
// the floor at the end of each (where a growing cost would come from); preplay (CPU seconds
// of the three hours that made the late save).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/log/log.h"
#include "sim/player_run.h"

namespace {

namespace fs = std::filesystem;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::size_t NotesOnFloor(kx::engine::Engine& engine) {
  auto* manager = engine.FindObjectOfType<Kestrix::KestrixManager>(true);
  const Kestrix::Wallet* wallet = manager ? manager->wallet.get() : nullptr;
  return wallet ? wallet->listDollars.size() : 0;
}

kx::sim::PlayerSpec Diligent(const fs::path& dataDir, double seconds) {
  kx::sim::PlayerSpec spec;
  spec.seed = 42;
  spec.policy = *kx::sim::PolicyByName("diligent", nullptr);
  spec.dataDir = dataDir;
  spec.seconds = seconds;
  return spec;
}

struct HourCost {
  double cpu = 0.0;
  std::size_t objects = 0, notes = 0;
};

HourCost PlayAnHour(kx::sim::PlayerSpec spec) {
  kx::sim::PlayerGame game(spec);
  const double before = ProcessCpuSeconds();
  game.PlayUntil(spec.seconds);
  HourCost cost{ProcessCpuSeconds() - before};
  if (kx::engine::Engine* engine = game.CurrentEngine()) {
    cost.objects = engine->ObjectCount();
    cost.notes = NotesOnFloor(*engine);
  }
  benchmark::DoNotOptimize(game.Finish());
  return cost;
}

void BM_SimHourEarlyAndLate(benchmark::State& state) {
  kx::log::SetEcho(false);  // the game's save lines would bury the figures
  const fs::path root = fs::temp_directory_path() / "kestrix-sim-bench";
  const double hoursBefore = static_cast<double>(state.range(0));
  HourCost early{1e30}, late{1e30};
  double preplay = 0.0;
  for (auto _ : state) {
    fs::remove_all(root);
    const double before = ProcessCpuSeconds();
    {
      kx::sim::PlayerGame game(Diligent(root / "late-save", hoursBefore * 3600.0));
      game.PlayUntil(hoursBefore * 3600.0);
      benchmark::DoNotOptimize(game.Finish());
    }
    preplay = ProcessCpuSeconds() - before;
    for (int turn = 0; turn < 2; ++turn) {
      const HourCost fresh = PlayAnHour(Diligent(root / "early", 3600.0));
      kx::sim::PlayerSpec onward = Diligent(root / "late", 3600.0);
      onward.startFrom = root / "late-save";
      const HourCost far = PlayAnHour(onward);
      if (fresh.cpu < early.cpu) early = fresh;
      if (far.cpu < late.cpu) late = far;
    }
    fs::remove_all(root);
  }
  state.counters["newHour"] = early.cpu;
  state.counters["lateHour"] = late.cpu;
  state.counters["lateOverNew"] = late.cpu / early.cpu;
  state.counters["objectsNew"] = static_cast<double>(early.objects);
  state.counters["objectsLate"] = static_cast<double>(late.objects);
  state.counters["notesNew"] = static_cast<double>(early.notes);
  state.counters["notesLate"] = static_cast<double>(late.notes);
  state.counters["preplay"] = preplay;
}

BENCHMARK(BM_SimHourEarlyAndLate)->Arg(3)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
