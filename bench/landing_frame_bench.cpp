// One frame of the whole game scene with 90 notes on the floor while notes keep landing on the
// pile: every sixth of a second a note chosen at random leaves the floor (as a tap or the
// robot hand takes one) and the wallet, at six notes a second, throws the next onto the pile, which
// wakes the notes it lands on. Physics, the wallet, the slots, the HUD, the animators and effects,
// the tap router and the observer, as in play (full_floor.h builds the scene).
//
// Besides the mean per frame it reports the median and 99th percentile of single frames
// (p50_us, p99_us), and the mean of the frames that ran a fixed step and of those that ran none
// (step_us, no_step_us): a 1/60 s frame holds one 0.02 s step five times in six, and the step is
// nearly the whole frame. The budget is 100 us a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "floor/banknote.h"
#include "frame_samples.h"
#include "full_floor.h"
#include "platform/engine/component.h"

namespace {

using kx::bench::FullFloor;
using kx::bench::kFrame;

// Counts the fixed steps the engine runs (components step before the physics does).
class StepCounter : public kx::engine::Component {
 public:
  long steps = 0;

 protected:
  void OnFixedStep() override { ++steps; }
};

// The mean time of frames with and without a fixed step.
struct StepSplit {
  double stepMicros = 0.0, idleMicros = 0.0;
  long stepFrames = 0, idleFrames = 0;

  void Add(bool stepped, double micros) {
    (stepped ? stepMicros : idleMicros) += micros;
    ++(stepped ? stepFrames : idleFrames);
  }
  void Report(benchmark::State& state) const {
    if (stepFrames > 0) state.counters["step_us"] = stepMicros / static_cast<double>(stepFrames);
    if (idleFrames > 0) state.counters["no_step_us"] = idleMicros / static_cast<double>(idleFrames);
  }
};

constexpr float kNotesPerSecond = 6.0f;
constexpr int kFramesPerNote = 10;  // 60 frames a second / 6 notes a second

// Takes a note lying on the floor, chosen at random as the tapper bot chooses, off the floor.
void TakeANote(FullFloor& floor, kx::device::Random& random) {
  Kestrix::Wallet& wallet = *floor.wallet;
  std::vector<Kestrix::Dollar*> idle;
  for (const auto& entry : wallet.listDollars)
    if (Kestrix::Dollar* note = entry.get();
        note && note->CurrentState == Kestrix::DollarState::IDLE)
      idle.push_back(note);
  if (idle.empty()) return;
  Kestrix::Dollar* note =
      idle[static_cast<std::size_t>(random.Range(0, static_cast<int>(idle.size())))];
  wallet.RemoveFromWallet(*note);
  floor.engine.Destroy(note->gameObject());
}

void BM_FrameWhileNotesLand(benchmark::State& state) {
  FullFloor floor;
  floor.wallet->UpdateSpeed(kNotesPerSecond);
  kx::device::Random random(kx::bench::kSeed);
  // Into the steady state: notes leaving and landing for a few seconds first.
  for (int frame = 0; frame < 5 * 60; ++frame) {
    if (frame % kFramesPerNote == 0) TakeANote(floor, random);
    floor.engine.Step(kFrame);
  }
  StepCounter& counter = floor.engine.CreateObject("StepCounter").AddComponent<StepCounter>();
  kx::bench::FrameSamples frames;
  StepSplit split;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % kFramesPerNote == 0) TakeANote(floor, random);
    const long stepsBefore = counter.steps;
    const double micros = frames.Time([&] { floor.engine.Step(kFrame); });
    split.Add(counter.steps != stepsBefore, micros);
  }
  frames.Report(state);
  split.Report(state);
  state.counters["notes"] = static_cast<double>(floor.wallet->listDollars.size());
}
BENCHMARK(BM_FrameWhileNotesLand)->Unit(benchmark::kMicrosecond);

}  // namespace
