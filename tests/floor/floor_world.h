// A small sorting floor for tests: a balance table of two currencies, the game manager with
// its booster timers, a wallet throwing real notes onto a physics floor, one slot per
// currency, the counter machine, the HUD texts the boosters write, the gift box and reward
// dialogs, and an audio handler whose voices tell which sounds play. Each part is a public
// reference so a test reads or drives exactly what it needs; Run steps whole frames of 1/64 s
// (a binary fraction, so game time adds up exactly).
//
// The record is written to a fresh data folder before the scene starts, so the start sequence
// (2.5 s) loads what the test put there; StartFloor runs the sequence and the 0.1 s to the
// game start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/animation_helper.h"
#include "core/timer_counter.h"
#include "data/configuration.h"
#include "data/load_save_data.h"
#include "device/audio_handler.h"
#include "device/audio_test_support.h"
#include "features/daily_login_manager.h"
#include "floor/banknote.h"
#include "floor/counter_machine.h"
#include "floor/kestrix_manager.h"
#include "floor/slot.h"
#include "floor/wallet.h"
#include "platform/anim/animator.h"
#include "platform/device/random.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"
#include "platform/storage/settings_store.h"
#include "support/floor_parts.h"
#include "support/scratch_folder.h"
#include "ui/gameplay_view.h"
#include "ui/giftbox_dialog.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"

namespace Kestrix::floor_test {

using kx::engine::GameObject;
using kx::engine::Vec3;

// USD (rate 1: 1, 2, 5) and JPY (rate 0.5: 10, 20); milestones at 100 (2 robots, unlocks
// JPY) and 1,000 (1 robot, 1 gold time); wallet levels of 3 and 4 notes per second.
inline Configuration TestConfiguration() {
  Configuration c;
  DollarData usd;
  usd.currency = DollarType::USD;
  usd.symbol = "$";
  usd.rate = 1.0f;
  usd.dark = {0.1f, 0.2f, 0.3f, 1.0f};
  usd.light = {0.9f, 0.8f, 0.7f, 1.0f};
  usd.sp = {"usd_1", "usd_2", "usd_5"};
  DollarData jpy = usd;
  jpy.currency = DollarType::JPY;
  jpy.symbol = "Y";
  jpy.rate = 0.5f;
  jpy.sp = {"jpy_10", "jpy_20"};
  c.listCurrency = {usd, jpy};
  c.listNotesData = {{DollarType::USD, {{0, 1}, {50, 2}, {400, 5}}},
                     {DollarType::JPY, {{0, 10}, {300, 20}}}};
  c.listMileStone = {{100, 2, 0, DollarType::JPY}, {1000, 1, 1, DollarType::USD}};
  c.listWallet = {{3.0f, 0.0f}, {4.0f, 60.0f}};
  c.listTiles = {"tile_0", "tile_1"};
  c.slotMat = "slot_open";
  c.slotEmptyMat = "slot_closed";
  c.NUMBER_TO_COUNTER = 20;
  c.DURATION_AM_ONLINE = {5.0f, 10.0f, 20.0f, 30.0f};
  return c;
}

inline PlayerData NewRecord() {
  PlayerData p;
  p.notePerSecsIdle = 2.0f;
  return p;
}

inline OwnedNote Owned(DollarType currency, int num) {
  return std::make_shared<DollarNoteData>(DollarNoteData{currency, num});
}

class FloorWorld : public testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 64.0f;

  FloorWorld() : folder_("floor") {
    kx::storage::SetDataFolder(folder_.Path());
    kx::storage::ReopenSettings();
    kx::storage::Settings().DeleteAll();
    kx::device::GameRandom().Seed(1234);
    Configuration::Install(TestConfiguration());
    config = Configuration::instance();
  }

  ~FloorWorld() override {
    engine.RemoveSystem(audioSystem);
    kx::storage::Settings().DeleteAll();
    Configuration::Unload();
  }

  // Writes the record the start sequence will load.
  void SaveRecord(const PlayerData& record) {
    ASSERT_TRUE(kx::storage::WriteFileAtomically(LoadSaveData::filePlayerPath(),
                                                 kx::json::WriteRecord(record)));
  }

  // Builds the scene; the manager starts with the first frame.
  void BuildFloor() {
    engine.CreateObject("AnimationHelper").AddComponent<AnimationHelper>();
    auto& assets = engine.CreateObject("Assets").AddComponent<kx::render::RenderAssets>();
    for (const char* name : {"slot_open", "slot_closed", "tile_0", "tile_1"})
      assets.materials.Define(name);
    buildAudio();

    floor_support::MakeGround(engine);
    manager = &floor_support::MakeManager(engine);
    manager->timerIdle = &manager->gameObject().AddComponent<TimerCounter>();
    auto looping = [this](const char* name) {
      auto& effect = engine.CreateObject(name).AddComponent<kx::render::ParticleSystem>();
      effect.loop = true;
      return &effect;
    };
    manager->starRainEffect = looping("StarRain");
    for (int i = 0; i < 6; ++i) manager->moneyRainEffect.emplace_back(looping("MoneyRain"));

    buildWallet();
    buildSlots();
    buildMachine();
    buildScreens();
  }

  // The start sequence and the game start.
  void StartFloor() {
    BuildFloor();
    Run(KestrixManager::kStartDelay + KestrixManager::kStartGameDelay + 2 * kFrame);
  }

  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 64.0 + 0.5);
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(kFrame);
  }

  // Removes every note lying on the floor, as if sorted.
  void ClearFloor() {
    for (auto& note : wallet->listDollars)
      if (note) engine.Destroy(note->gameObject());
    wallet->listDollars.clear();
    Frames(1);
  }

  PlayerData& player() { return manager->playerData; }
  Slot& slotOf(DollarType currency) { return *manager->GetCorrectSlot(currency); }

  // A note of `kind` lying idle on the floor at `position`, listed by the wallet as if thrown.
  Dollar& PlaceNote(DollarNoteData kind, Vec3 position = Vec3(0.0f, 0.05f, 0.0f)) {
    GameObject& object = engine.Instantiate(wallet->templateDollar, wallet->pivot.get(), position);
    Dollar& note = *object.GetComponent<Dollar>();
    note.Setup(kind);
    note.SetState(DollarState::IDLE);
    wallet->listDollars.emplace_back(note);
    return note;
  }

  // Whether the pooled voice of a sound (clips are named after their entry) is playing.
  bool Playing(std::string_view clipName) {
    auto* voice = audio->PooledVoice(clipName);
    return voice && voice->isPlaying();
  }

  kx::audio::Mixer mixer;  // outlives the engine's voices
  kx::audio::SilentOutput output{mixer};
  kx::audio::AudioSystem audioSystem{output};
  kx::engine::Engine engine;
  kx::physics::PhysicsSystem physics{engine};

  Configuration* config = nullptr;
  KestrixManager* manager = nullptr;
  Wallet* wallet = nullptr;
  CounterMachine* machine = nullptr;
  AudioHandler* audio = nullptr;
  GamePlayView* hud = nullptr;
  kx::ui::UIText* robotCountdown = nullptr;
  kx::ui::UIImage* cashBar = nullptr;
  GiftBoxDialog* giftbox = nullptr;
  RewardDialog* reward = nullptr;

 private:
  void buildAudio();
  void buildWallet();
  void buildSlots();
  void buildMachine();
  void buildScreens();

  kx::test::ScratchFolder folder_;
};

}  // namespace Kestrix::floor_test
