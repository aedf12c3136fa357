// The whole game scene with 90 notes resting on the floor, as the frame benchmarks measure it:
// built as the game builds it, started, and filled by a fast wallet until the cap holds and
// the pile has settled.
#pragma once

#include <filesystem>

#include "app/observed_scene.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/device/random.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/screen_fit.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "scene/game_scene.h"

namespace kx::bench {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr std::uint64_t kSeed = 90;
// A pile of 90 notes thrown within a second and a half keeps settling (and costs a few
// milliseconds a frame) for about eight seconds after the last throw; the benchmark measures
// the floor once it rests, as it does in play once the cap holds.
inline constexpr float kSettleSeconds = 12.0f;

class FullFloor {
 public:
  explicit FullFloor(
      kx::scene::SceneServices::ArtPainting art = kx::scene::SceneServices::ArtPainting::Skip)
      : folder_(std::filesystem::temp_directory_path() / "kx_frame_bench") {
    services.artPainting = art;
    kx::log::SetEcho(false);
    std::filesystem::remove_all(folder_);
    kx::storage::SetDataFolder(folder_);
    kx::storage::ReopenSettings();
    kx::device::GameRandom().Seed(kSeed);  // the same throws, so the same pile, every time
    engine.input().SetScreenSize(kx::render::kReferenceResolution);
    services.Attach(engine);
    engine.LoadScene(
        [this](kx::engine::Engine& e) { kx::app::BuildObservedGameScene(e, services); });
    Run(3.0f);  // the start sequence and the game start
    auto& manager = *engine.FindObjectOfType<Kestrix::KestrixManager>(true);
    wallet = manager.wallet.get();
    wallet->UpdateSpeed(60.0f);
    while (wallet->listDollars.size() < Kestrix::Wallet::kMaxNotesOnFloor) engine.Step(kFrame);
    Run(kSettleSeconds);  // the last throws come to rest
  }
  ~FullFloor() {
    services.DetachFromEngine();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) engine.Step(kFrame);
  }

  kx::scene::SceneServices services;
  kx::engine::Engine engine;
  Kestrix::Wallet* wallet = nullptr;

 private:
  std::filesystem::path folder_;
};

}  // namespace kx::bench
