#include "app/session.h"
#include "app/device_services.h"

#include <chrono>

#include "app/observed_scene.h"
#include "data/load_save_data.h"
#include "online/backend_settings.h"
#include "online/leaderboard_name.h"
#include "online/playfab_service_manager.h"
#include "platform/codec/display_name.h"
#include "platform/device/random.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "scene/game_scene.h"

namespace kx::app {

GameSession::GameSession(const RunOptions& options, std::shared_ptr<context::GameContext> context)
    : options_(options), context_(std::move(context)) {
  MakeCurrent();
}

void GameSession::MakeCurrent() {
  if (engine_)
    engine_->MakeCurrent();
  else
    context::MakeCurrent(context_.get());
}

GameSession::~GameSession() {
  MakeCurrent();
  if (engine_ && !quit_) Quit();
  // The backend's callbacks reach into the scene: they go before it.
  PlayfabService::PlayfabServiceManager::Disconnect();
  // The engine's physics goes first, then the scene, then the services it ran on.
  if (services_) services_->DetachFromEngine();
  engine_.reset();
  // The engine's going left no game current: what remains is still this game's.
  const context::Scope game(context_.get());
  services_.reset();
  log::CloseFile();
}

void GameSession::Begin() {
  MakeCurrent();
  storage::SetDataFolder(options_.dataDir.value_or(storage::DefaultDataFolder()));
  if (options_.assetsDir) storage::SetAssetsFolder(*options_.assetsDir);
  // Temporary files of writes a kill cut short (the settings, the reminders, the device
  // file, ...) go before anything reads the folder.
  storage::RemoveLeftoverTemporariesIn(storage::DataFolder());
  storage::ReopenSettings();
  log::SetEchoTraces(options_.verbose);
  log::OpenFile(storage::DataFolder() / "kestrix.log");
  // A name given on the command line is the player's, as if typed on the ranking.
  if (!options_.playerName.empty()) {
    const codec::DisplayNameCheck check = LeaderboardName::ChooseName(options_.playerName);
    if (!check.Ok()) log::Error("--name: " + check.problem);
  }
  PlayfabService::ConnectRunBackend(options_.serverUrl, options_.serverKey);

  seed_ =
      options_.seedGiven
          ? options_.seed
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  device::GameRandom().Seed(seed_);
  StartDeviceServices(options_);

  engine_ = std::make_unique<engine::Engine>(context_);
  services_ = std::make_unique<scene::SceneServices>();
}

void GameSession::BuildScene() {
  MakeCurrent();
  engine::Engine& engine = *engine_;
  scene::SceneServices& services = *services_;
  services.developmentKeys = options_.dev;
  using Painting = scene::SceneServices::ArtPainting;
  switch (options_.art) {
    case RunOptions::Art::Skip: services.artPainting = Painting::Skip; break;
    case RunOptions::Art::InBackground: services.artPainting = Painting::InBackground; break;
    case RunOptions::Art::BeforeFirstFrame: services.artPainting = Painting::Now; break;
  }
  services.floorPhysics = options_.headless ? options_.physics : physics::Simulation::Full;
  services.Attach(engine);
  engine.LoadScene([&services](engine::Engine& e) { BuildObservedGameScene(e, services); });
}

void GameSession::AwaitBackendStartUp() {
  MakeCurrent();
  if (!PlayfabService::PlayfabServiceManager::Flush(kBackendStartUpSeconds))
    log::Info("The backend is slow to answer; the run goes on without waiting for it");
}

void GameSession::OpenSoundDevice() {
  if (services_) services_->OpenSoundDevice();
}

void GameSession::SynthesiseSounds() {
  if (services_) services_->SynthesiseSounds();
}

void GameSession::Quit() {
  if (quit_ || !engine_) return;
  MakeCurrent();
  quit_ = true;
  // Closing the game takes the focus from it first, as on a phone: the record is saved then.
  engine_->SendFocus(false);
  engine_->SendQuit();
  services_->Shutdown();
  storage::Settings().Flush();            // queued after the record's last save ...
  Kestrix::LoadSaveData::WaitForSaves();  // ... and everything on the writer reaches the disk
  log::Flush();
}

}  // namespace kx::app
