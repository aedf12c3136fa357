// One frame of the sorting floor with 90 notes on it: physics, the wallet (at its cap, so it
// throws nothing), the slots, the game manager and the HUD texts it refreshes every frame.
//   BM_FloorFrameResting:  the 90 notes lie still on the floor.
//   BM_FloorFrameSorting:  the robot hand keeps sending notes to their slots while the
//                          wallet refills the floor at its top speed (10 notes/s): flights,
//                          arrivals, collections, landings, a pile kept awake.
// Budget: under 0.5 ms per frame (median). Each run also reports the median and the 99th
// percentile of single frames (p50_us, p99_us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "core/animation_helper.h"
#include "core/timer_counter.h"
#include "data/configuration.h"
#include "floor/banknote.h"
#include "floor/kestrix_manager.h"
#include "floor/slot.h"
#include "floor/wallet.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render_assets.h"
#include "platform/ui/text.h"
#include "support/floor_parts.h"
#include "support/scratch_folder.h"
#include "ui/gameplay_view.h"
#include "ui/ui_manager.h"

namespace {

using namespace Kestrix;
using kx::engine::Engine;
using kx::engine::GameObject;
using kx::engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// The shipped balance table and a floor scene built around it, in a scratch data folder.
class Floor {
 public:
  Floor() {
    kx::log::SetEcho(false);
    config_ = Configuration::instance();

    engine.CreateObject("AnimationHelper").AddComponent<AnimationHelper>();
    auto& assets = engine.CreateObject("Assets").AddComponent<kx::render::RenderAssets>();
    assets.materials.Define(config_->slotMat);
    assets.materials.Define(config_->slotEmptyMat);
    for (const auto& tile : config_->listTiles) assets.materials.Define(tile);

    floor_support::MakeGround(engine);
    manager = &floor_support::MakeManager(engine);
    wallet = &floor_support::MakeWallet(engine, *manager);

    float x = -5.0f;
    for (const DollarData& currency : config_->listCurrency) {
      Slot& slot = floor_support::MakeSlot(engine, currency.currency, "Slot", x);
      x += 2.0f;
      slot.upgradePin = &engine.CreateObject("Pin", &slot.gameObject());
      manager->listSlot.emplace_back(slot);
    }

    GameObject& uiObject = engine.CreateObject("UIManager");
    uiObject.AddComponent<UIManager>();
    GameObject& hudObject = engine.CreateObject("HUD");
    auto& hud = hudObject.AddComponent<GamePlayView>();
    hud.currentMoneyText = &engine.CreateObject("Cash", &hudObject).AddComponent<kx::ui::UIText>();
    hud.currentNotePerSecText =
        &engine.CreateObject("Speed", &hudObject).AddComponent<kx::ui::UIText>();
    manager->gameplayView = &hud;

    // The start sequence (a new player), then the top authored wallet speed until the floor
    // holds its 90 notes.
    Run(KestrixManager::kStartDelay + 0.2f);
    manager->playerData.currentMile = 1000;  // no gift box in the way
    wallet->UpdateSpeed(config_->listWallet.back().speed);
    while (wallet->listDollars.size() < Wallet::kMaxNotesOnFloor) Run(0.5f);
    Run(3.0f);  // the last notes come to rest
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) engine.Step(kFrame);
  }

  kx::test::ScopedDataFolder folder_{"floor_bench"};  // before the scene: it saves there
  Engine engine;
  kx::physics::PhysicsSystem physics{engine};
  KestrixManager* manager = nullptr;
  Wallet* wallet = nullptr;

 private:
  Configuration* config_ = nullptr;
};

void Report(benchmark::State& state, std::vector<double>& frames) {
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters["p50_us"] = frames[frames.size() / 2];
  state.counters["p99_us"] = frames[frames.size() * 99 / 100];
}

void MeasureFrames(benchmark::State& state, Floor& floor) {
  std::vector<double> frames;
  frames.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    floor.engine.Step(kFrame);
    const auto end = std::chrono::steady_clock::now();
    frames.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  state.counters["notes"] = static_cast<double>(floor.wallet->listDollars.size());
  Report(state, frames);
}

void BM_FloorFrameResting(benchmark::State& state) {
  Floor floor;
  MeasureFrames(state, floor);
}
BENCHMARK(BM_FloorFrameResting)->Unit(benchmark::kMicrosecond);

void BM_FloorFrameSorting(benchmark::State& state) {
  Floor floor;
  floor.wallet->SortAllWallet(true);  // the robot hand's loop, without its ten-second timer
  floor.Run(2.0f);
  MeasureFrames(state, floor);
}
BENCHMARK(BM_FloorFrameSorting)->Unit(benchmark::kMicrosecond);

}  // namespace
