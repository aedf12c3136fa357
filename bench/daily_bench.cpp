// The daily features' costs: drawing the wheel's slice when a spin starts, one frame of the
// wheel settling on its slice (the turn, the pointer's check, the landing test, and the wheel
// laid out at its new angle), and opening the login calendar in the whole game scene.
#include <benchmark/benchmark.h>

#include "features/spin_dialog.h"
#include "full_floor.h"
#include "scene/wheel_look.h"
#include "ui/ui_manager.h"

namespace {

using kx::bench::FullFloor;

// The game scene, started, with nothing on the floor but what two seconds throw.
struct DailyScene {
  DailyScene() { Run(3.0f); }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kx::bench::kFrame) floor.engine.Step(kx::bench::kFrame);
  }
  Kestrix::UIManager& ui() { return *floor.engine.FindObjectOfType<Kestrix::UIManager>(true); }
  FullFloor floor;
};

DailyScene& Scene() {
  static DailyScene scene;
  return scene;
}

Kestrix::SpinDialog& OpenWheel() {
  DailyScene& scene = Scene();
  scene.ui().ShowDialog(true, Kestrix::DialogType::Spin);
  return *scene.ui().GetDialogComponent<Kestrix::SpinDialog>(Kestrix::DialogType::Spin);
}

void BM_SpinDrawSlice(benchmark::State& state) {
  Kestrix::SpinDialog& spin = OpenWheel();
  bool premium = false;
  for (auto _ : state) {
    spin.rewardBasedProbability(premium);
    premium = !premium;
    benchmark::DoNotOptimize(spin.finalSlice.get());
  }
}
BENCHMARK(BM_SpinDrawSlice);

void BM_WheelSettleStep(benchmark::State& state) {
  Kestrix::SpinDialog& spin = OpenWheel();
  auto* look = spin.wheelTransform->GetComponent<kx::scene::WheelLook>();
  spin.rewardBasedProbability(false);
  for (auto _ : state) {
    // Creeping at its slowest, never quite on the slice: every frame does the whole test.
    spin._currentSpinState = Kestrix::SpinDialog::SpinState::SPIN_TARGET;
    spin._targetRotation = spin.WheelAngle() + 180.0f;
    spin._speed = 0.05f;
    spin.StepWheel(kx::bench::kFrame);
    look->Layout();
    benchmark::DoNotOptimize(spin.WheelAngle());
  }
  spin._currentSpinState = Kestrix::SpinDialog::SpinState::STAY;
}
BENCHMARK(BM_WheelSettleStep);

void BM_OpenLoginCalendar(benchmark::State& state) {
  DailyScene& scene = Scene();
  scene.ui().ShowDialog(false, Kestrix::DialogType::Spin);
  for (auto _ : state) {
    scene.ui().ShowDialog(true, Kestrix::DialogType::Login);
    state.PauseTiming();
    scene.ui().ShowDialog(false, Kestrix::DialogType::Login);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLoginCalendar);

}  // namespace
