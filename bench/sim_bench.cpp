// The balance simulator's cost of an hour of play as a player progresses: one diligent
// player's game played for six hours on end, the CPU time of each hour measured on its own.
// The promise is that an hour late in a long run costs what the first hour costs (nothing
// that grows with play is walked per frame). CPU time of the process, not wall time, so the
// figure holds on a machine other work shares. Counters: hour1 .. hour6 (CPU seconds),
// lastOverFirst, and the scene's objects and notes on the floor at the end of the first and
// the last hour (what a growing cost would come from).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/log/log.h"
#include "sim/player_run.h"

namespace {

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

void BM_SimEveryHourOfALongRun(benchmark::State& state) {
  kx::log::SetEcho(false);  // the game's save lines would bury the figures
  const auto hours = static_cast<int>(state.range(0));
  std::vector<double> cpu;
  std::size_t objectsFirst = 0, objectsLast = 0, notesFirst = 0, notesLast = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kx::sim::PlayerSpec spec;
    spec.seed = 42;
    spec.policy = *kx::sim::PolicyByName("diligent", nullptr);
    spec.dataDir = std::filesystem::temp_directory_path() / "kestrix-sim-bench";
    spec.seconds = hours * 3600.0;
    auto game = std::make_unique<kx::sim::PlayerGame>(spec);
    state.ResumeTiming();
    cpu.clear();
    for (int hour = 1; hour <= hours; ++hour) {
      const double before = ProcessCpuSeconds();
      game->PlayUntil(hour * 3600.0);
      cpu.push_back(ProcessCpuSeconds() - before);
      kx::engine::Engine* engine = game->CurrentEngine();
      if (!engine) continue;
      (hour == 1 ? objectsFirst : objectsLast) = engine->ObjectCount();
      (hour == 1 ? notesFirst : notesLast) = NotesOnFloor(*engine);
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(game->Finish());
    game.reset();
    std::filesystem::remove_all(spec.dataDir);
    state.ResumeTiming();
  }
  for (std::size_t i = 0; i < cpu.size(); ++i) state.counters["hour" + std::to_string(i + 1)] = cpu[i];
  if (!cpu.empty() && cpu.front() > 0.0) state.counters["lastOverFirst"] = cpu.back() / cpu.front();
  state.counters["objectsFirst"] = static_cast<double>(objectsFirst);
  state.counters["objectsLast"] = static_cast<double>(objectsLast);
  state.counters["notesFirst"] = static_cast<double>(notesFirst);
  state.counters["notesLast"] = static_cast<double>(notesLast);
}

BENCHMARK(BM_SimEveryHourOfALongRun)->Arg(6)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
