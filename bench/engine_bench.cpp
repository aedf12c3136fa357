// One frame of a busy scene: 1,000 components with a trivial frame update and 200 routines
// that each wait a frame in a loop. Budget: under 20 microseconds per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/engine.h"

namespace {

using namespace kx::engine;

struct Ticker : Component {
  int frames = 0;
  void OnFrame() override { ++frames; }
};

struct Looper : Component {
  int resumes = 0;
  Routine loop() {
    for (;;) {
      co_await NextFrame{};
      ++resumes;
    }
  }
};

void BM_EngineFrame(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  Engine engine;
  std::vector<GameObject*> objects;
  for (int i = 0; i < components; ++i) {
    GameObject& object = engine.CreateObject("Ticker");
    object.AddComponent<Ticker>();
    objects.push_back(&object);
  }
  for (int i = 0; i < routines; ++i) {
    auto& host = objects[static_cast<std::size_t>(i) % objects.size()]->AddComponent<Looper>();
    host.StartRoutine(host.loop());
  }
  engine.Step(1.0f / 60.0f);  // starts, first resumes
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["routines"] = static_cast<double>(engine.LiveRoutineCount());
}

}  // namespace

BENCHMARK(BM_EngineFrame)
    ->Args({1000, 200})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
