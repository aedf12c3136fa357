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
#include <filesystem>
#include <memory>
#include <unistd.h>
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
#include "platform/storage/folders.h"
#include "platform/ui/text.h"
#include "ui/gameplay_view.h"
#include "ui/ui_manager.h"

namespace {

using namespace Kestrix;
using kx::engine::Engine;
using kx::engine::GameObject;
using kx::engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

GameObject& MakeNote(Engine& engine, GameObject* parent) {
  GameObject& object = engine.CreateObject("Dollar", parent);
  object.SetTag("Dollar");
  auto& mesh = object.AddComponent<kx::render::SkinnedMeshRenderer>();
  auto& body = object.AddComponent<kx::physics::Rigidbody>();
  body.SetMass(kx::physics::NoteSetup::kMass);
  body.SetDrag(kx::physics::NoteSetup::kLinearDrag);
  body.SetAngularDrag(kx::physics::NoteSetup::kAngularDrag);
  object.AddComponent<kx::physics::BoxCollider>().size = 2.0f * kx::physics::NoteSetup::kHalfExtents;
  auto& trigger = object.AddComponent<kx::physics::BoxCollider>();
  trigger.size = 2.0f * kx::physics::NoteSetup::kTriggerHalfExtents;
  trigger.isTrigger = true;
  auto& anim = object.AddComponent<kx::anim::Animator>();
  anim.AddState("Idle", nullptr);
  anim.AddState("Hold", nullptr);
  GameObject& star = engine.CreateObject("Star", &object);
  star.SetActive(false);
  auto& note = object.AddComponent<Dollar>();
  note.mesh = &mesh;
  note.rigid = &body;
  note.anim = &anim;
  note.star = &star;
  note.goldTimeEffect = &engine.CreateObject("Sparkle", &object).AddComponent<kx::render::ParticleSystem>();
  return object;
}

// The shipped balance table and a floor scene built around it, in a scratch data folder.
class Floor {
 public:
  Floor() : folder_(std::filesystem::temp_directory_path() / ("kx_floor_bench_" + std::to_string(::getpid()))) {
    kx::log::SetEcho(false);
    kx::storage::SetDataFolder(folder_);
    config_ = Configuration::instance();

    engine.CreateObject("AnimationHelper").AddComponent<AnimationHelper>();
    auto& assets = engine.CreateObject("Assets").AddComponent<kx::render::RenderAssets>();
    assets.materials.Define(config_->slotMat);
    assets.materials.Define(config_->slotEmptyMat);
    for (const auto& tile : config_->listTiles) assets.materials.Define(tile);

    GameObject& ground = engine.CreateObject("Ground");
    ground.SetTag("Ground");
    ground.transform.localPosition = Vec3(0.0f, -0.5f, 0.0f);
    ground.AddComponent<kx::physics::BoxCollider>().size = Vec3(40.0f, 1.0f, 40.0f);

    GameObject& managerObject = engine.CreateObject("KestrixManager");
    manager = &managerObject.AddComponent<KestrixManager>();
    manager->timerRobot = &managerObject.AddComponent<TimerCounter>();
    manager->timerSubRobot = &managerObject.AddComponent<TimerCounter>();
    manager->timerGoldTime = &managerObject.AddComponent<TimerCounter>();
    manager->timerSubGoldTime = &managerObject.AddComponent<TimerCounter>();

    GameObject& walletObject = engine.CreateObject("Wallet");
    walletObject.transform.localPosition = Vec3(0.0f, 0.3f, 4.0f);
    wallet = &walletObject.AddComponent<Wallet>();
    wallet->pivot = &engine.CreateObject("Notes");
    wallet->floor = &engine.CreateObject("Floor").AddComponent<kx::render::MeshRenderer>();
    wallet->templateDollar = [](Engine& e, GameObject* parent) -> GameObject& { return MakeNote(e, parent); };
    manager->wallet = wallet;

    float x = -5.0f;
    for (const DollarData& currency : config_->listCurrency) {
      GameObject& object = engine.CreateObject("Slot");
      object.transform.localPosition = Vec3(x, 0.0f, -4.0f);
      x += 2.0f;
      auto& slot = object.AddComponent<Slot>();
      slot.Setup(DollarNoteData{currency.currency, 0});
      slot.slotText = &engine.CreateObject("Text", &object).AddComponent<kx::render::TextMesh>();
      slot.symbolText = &engine.CreateObject("Symbol", &object).AddComponent<kx::render::TextMesh>();
      slot.mesh = &object.AddComponent<kx::render::MeshRenderer>();
      slot.upgradePin = &engine.CreateObject("Pin", &object);
      manager->listSlot.emplace_back(slot);
    }

    GameObject& uiObject = engine.CreateObject("UIManager");
    uiObject.AddComponent<UIManager>();
    GameObject& hudObject = engine.CreateObject("HUD");
    auto& hud = hudObject.AddComponent<GamePlayView>();
    hud.currentMoneyText = &engine.CreateObject("Cash", &hudObject).AddComponent<kx::ui::UIText>();
    hud.currentNotePerSecText = &engine.CreateObject("Speed", &hudObject).AddComponent<kx::ui::UIText>();
    manager->gameplayView = &hud;

    // The start sequence (a new player), then the top authored wallet speed until the floor
    // holds its 90 notes.
    Run(KestrixManager::kStartDelay + 0.2f);
    manager->playerData.currentMile = 1000;  // no gift box in the way
    wallet->UpdateSpeed(config_->listWallet.back().speed);
    while (wallet->listDollars.size() < Wallet::kMaxNotesOnFloor) Run(0.5f);
    Run(3.0f);  // the last notes come to rest
  }
  ~Floor() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) engine.Step(kFrame);
  }

  Engine engine;
  kx::physics::PhysicsSystem physics{engine};
  KestrixManager* manager = nullptr;
  Wallet* wallet = nullptr;

 private:
  std::filesystem::path folder_;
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
