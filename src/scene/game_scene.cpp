/*
 * Holds the services that outlast a scene load and lays down the order in which a scene is built.
 * Attach creates audio, physics, adverts and purchases over the state in Impl, starting on a
 * silent output that OpenSoundDevice may later replace. BuildGameScene then runs the area builders
 * in turn, handing one SceneParts along so that later builders can use what earlier ones made.
 */
#include "scene/game_scene.h"

#include <string>

#include "device/audio_handler.h"
#include "device/default_audio.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"
#include "scene/scene_build.h"
#include "scene/scene_services_impl.h"

namespace kx::scene {

namespace {

sdk::AdNetworkBehaviour AuthoredAdNetwork() {
  if (std::optional<std::string> text = storage::ReadTextResource("ads_config"))
    return sdk::ParseAdNetworkBehaviour(*text);
  log::Error("ads_config not found: the ad network keeps its defaults");
  return {};
}

}  // namespace

// Attach assigns the sounds passed on here, so it has to run first.
void SceneServices::Impl::ConfigureAudio(Kestrix::AudioHandler& handler) {
  Kestrix::ConfigureAudioHandler(handler, mixer, sounds);
}

SceneServices::SceneServices() : impl(std::make_unique<Impl>()) {}

SceneServices::~SceneServices() {
  // The guard goes before the network it installed.
  impl->adNetworkInstalled.reset();
  impl->purchasesInstalled.reset();
}

void SceneServices::Attach(engine::Engine& engine) {
  Impl& s = *impl;
  s.output = std::make_unique<audio::SilentOutput>(s.mixer);
  s.audioSystem = std::make_unique<audio::AudioSystem>(*s.output);
  engine.AddSystem(*s.audioSystem);
  s.sounds = Kestrix::MakeDefaultAudioSettings(s.mixer, s.bank);
  s.physics = std::make_unique<physics::PhysicsSystem>(engine, floorPhysics);
  // On a repeated Attach the old guard must go while its network still exists, because the next
  // assignment destroys that network.
  s.adNetworkInstalled.reset();
  s.adNetwork = std::make_unique<sdk::AdNetwork>(AuthoredAdNetwork());
  s.adNetworkInstalled.emplace(*s.adNetwork);
  s.purchasesInstalled.reset();
  s.purchases = std::make_unique<sdk::PurchaseService>(sdk::LoadRunCatalogue());
  s.purchasesInstalled.emplace(*s.purchases);
}

void SceneServices::OpenSoundDevice() {
  Impl& s = *impl;
  if (s.output && s.output->HasDevice()) return;
  std::unique_ptr<audio::AudioOutput> device = audio::OpenDeviceOutput(s.mixer);
  if (!device->HasDevice()) return;  // keeps the silent output, whose time is already right
  // The audio system refers to the current output, so it is switched over before the move below
  // destroys that output.
  if (s.audioSystem) s.audioSystem->SetOutput(*device);
  s.output = std::move(device);
  SynthesiseSounds();
}

void SceneServices::SynthesiseSounds() {
  Impl& s = *impl;
  // A filled bankFill marks the synthesis as started, so calling this both directly and through
  // OpenSoundDevice fills the bank once.
  if (!s.bankFill) s.bankFill.emplace(Kestrix::FillSoundBank(s.bank, s.mixer));
}

void SceneServices::Shutdown() {}

void SceneServices::DetachFromEngine() { impl->physics.reset(); }

void BuildGameScene(engine::Engine& engine, SceneServices& services) {
  SceneParts parts;
  parts.developmentKeys = services.developmentKeys;
  BuildServices(engine, services.artPainting);
  BuildManagers(engine, services, parts);
  BuildCameraAndInput(engine);
  // From here on builders dereference parts.manager, so it must be set by now.
  BuildFloor(engine, parts);
  BuildSlots(engine, parts);
  // Makes one money rain per entry in the manager's listSlot at this moment; slots added later
  // would get none.
  BuildEffects(engine, parts);
  // Sets the canvas, dialog and HUD pointers in parts, so builders that read them must follow.
  BuildHud(engine, parts);
  BuildTabs(engine, parts);
  BuildCounterMachine(engine, parts);
  BuildDailyFeatures(engine, parts);
  BuildDialogs(engine, parts);
  BuildSupport(engine, parts);
  BuildCrossPromotion(engine, parts);
  BuildOnline(engine, parts);
  BuildSplash(engine, parts);
}

}  // namespace kx::scene
