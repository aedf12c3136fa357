// Animators on a full floor: every note lying there (at most 90) plays a looping idle clip
// that bends its mesh (three keyed tracks on a child) and reports an event each cycle, while
// the engine steps 60 frames a second. Measures a whole engine frame, so compare with the
// engine benchmarks for what the animators add.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"

namespace {

using kx::anim::Clip;
using kx::anim::ClipProperty;
using kx::anim::Curve;

void BM_AnimatorFrame(benchmark::State& state) {
  kx::engine::Engine engine;
  const kx::anim::ClipRef idle =
      kx::anim::MakeClip(Clip("Idle", 1.0f, /*loop=*/true)
                             .Track(ClipProperty::RotationX,
                                    Curve({{0.0f, 0.0f}, {0.5f, 10.0f}, {1.0f, 0.0f}}), "Mesh")
                             .Track(ClipProperty::ScaleY, Curve::EaseInOut(0, 1, 1, 1.2f), "Mesh")
                             .Track(ClipProperty::PositionY, Curve::Line(0, 0, 1, 0.1f), "Mesh")
                             .Event(0.5f, "Bend"));
  int events = 0;
  for (int i = 0; i < state.range(0); ++i) {
    auto& note = engine.CreateObject("Note" + std::to_string(i));
    engine.CreateObject("Mesh", &note);
    auto& animator = note.AddComponent<kx::anim::Animator>();
    animator.AddState("Idle", idle);
    animator.AddState("Hold", kx::anim::MakeClip(Clip("Hold", 0.3f)));
    animator.AddEventListener([&events](std::string_view, std::string_view) { ++events; });
    animator.speed = 1.0f + 0.001f * static_cast<float>(i);  // not all in step
  }
  engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["animators"] = static_cast<double>(state.range(0));
  benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_AnimatorFrame)->Arg(90)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
