// The game scene as the game builds it, in a fresh data folder, with helpers to step it and
// to tap at the points the player sees. Frames are 1/64 s (a binary fraction, so game time
// adds up exactly); the screen is the 1080 x 1920 reference portrait.
#pragma once

#include <gtest/gtest.h>

#include "app/observed_scene.h"
#include "floor/banknote.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/device/random.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen_fit.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "scene/game_scene.h"
#include "support/scratch_folder.h"

namespace kx::scene::testing_scene {

class SceneTest : public testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 64.0f;

  SceneTest() : previousFolder_(storage::DataFolder()), folder_("scene") {
    storage::SetDataFolder(folder_.Path());
    storage::ReopenSettings();
    storage::Settings().DeleteAll();
    device::GameRandom().Seed(2024);
    engine.input().SetScreenSize(render::kReferenceResolution);
    services.Attach(engine);
    engine.LoadScene([this](engine::Engine& e) { app::BuildObservedGameScene(e, services); });
  }
  ~SceneTest() override {
    services.DetachFromEngine();
    storage::Settings().DeleteAll();
    storage::SetDataFolder(previousFolder_);
    storage::ReopenSettings();
  }

  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 64.0 + 0.5);
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  // The start sequence and the game start.
  void StartGame() {
    Run(Kestrix::KestrixManager::kStartDelay + Kestrix::KestrixManager::kStartGameDelay +
        2 * kFrame);
  }
  Kestrix::KestrixManager& manager() {
    return *engine.FindObjectOfType<Kestrix::KestrixManager>(true);
  }
  Kestrix::Wallet& wallet() { return *manager().wallet; }

  // Steps until some note lies idle on the floor (at most `seconds`); answers it or nullptr.
  Kestrix::Dollar* WaitForIdleNote(double seconds = 5.0) {
    for (int i = 0; i < static_cast<int>(seconds * 64.0); ++i) {
      for (const auto& entry : wallet().listDollars)
        if (entry && entry->CurrentState == Kestrix::DollarState::IDLE) return entry.get();
      engine.Step(kFrame);
    }
    return nullptr;
  }
  // Where the main camera shows a world point, in screen pixels.
  engine::Vec2 ScreenPointOf(engine::Vec3 world) {
    const engine::Vec3 p = render::Camera::MainOf(engine)->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  // Declared before the engine: the audio voices of the scene need the services' mixer.
  SceneServices services;
  engine::Engine engine;

 private:
  std::filesystem::path previousFolder_;
  kx::test::ScratchFolder folder_;
};

}  // namespace kx::scene::testing_scene
