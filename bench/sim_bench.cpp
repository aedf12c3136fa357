// The balance simulator's cost of one hour of play, at the start of a player's life and after
// three hours of it: the simulator's promise is that an hour costs the same however far the
// player has come (no series or list that grows with play is walked per frame).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/log/log.h"
#include "sim/player_run.h"

namespace {

void PlayAnHourAfter(benchmark::State& state, double hoursBefore) {
  kx::log::SetEcho(false);  // the game's save lines would bury the figures
  for (auto _ : state) {
    state.PauseTiming();
    kx::sim::PlayerSpec spec;
    spec.seed = 42;
    spec.policy = *kx::sim::PolicyByName("diligent", nullptr);
    spec.dataDir = std::filesystem::temp_directory_path() / "kestrix-sim-bench";
    spec.seconds = (hoursBefore + 1.0) * 3600.0;
    auto game = std::make_unique<kx::sim::PlayerGame>(spec);
    game->PlayUntil(hoursBefore * 3600.0);
    state.ResumeTiming();
    game->PlayUntil(spec.seconds);
    state.PauseTiming();
    benchmark::DoNotOptimize(game->Finish());
    game.reset();
    std::filesystem::remove_all(spec.dataDir);
    state.ResumeTiming();
  }
  state.counters["gameHours"] = 1.0;
}

void BM_SimHourAtTheStart(benchmark::State& state) { PlayAnHourAfter(state, 0.0); }
void BM_SimHourAfterThreeHours(benchmark::State& state) { PlayAnHourAfter(state, 3.0); }

BENCHMARK(BM_SimHourAtTheStart)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SimHourAfterThreeHours)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
