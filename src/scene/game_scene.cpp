#include "scene/game_scene.h"

#include "core/animation_helper.h"
#include "device/audio_handler.h"
#include "device/default_audio.h"
#include "online/analytics_manager.h"
#include "online/firebase_services_helper.h"
#include "platform/audio/audio.h"
#include "scene/record_keeper.h"

namespace kx::scene {

struct SceneServices::Impl {
  audio::Mixer mixer;
  std::unique_ptr<audio::AudioOutput> output;
  std::unique_ptr<audio::AudioSystem> audioSystem;
  Kestrix::AudioSettings sounds;  // the sound bank, synthesized once per run
};

SceneServices::SceneServices() : impl(std::make_unique<Impl>()) {}
SceneServices::~SceneServices() = default;

void SceneServices::Attach(engine::Engine& engine, bool withAudioDevice) {
  Impl& s = *impl;
  s.output = withAudioDevice ? audio::OpenDeviceOutput(s.mixer)
                             : std::make_unique<audio::SilentOutput>(s.mixer);
  s.audioSystem = std::make_unique<audio::AudioSystem>(*s.output);
  engine.AddSystem(*s.audioSystem);
  s.sounds = Kestrix::MakeDefaultAudioSettings(s.mixer);
}

void SceneServices::Shutdown() {}

namespace {

// The service managers survive scene loads: build them only once per run.
void BuildServiceObjects(engine::Engine& engine) {
  if (engine.FindObjectOfType<VantorGamePackage::AnalyticsManager>(true)) return;
  auto& services = engine.CreateObject("Services");
  services.AddComponent<VantorGamePackage::FirebaseServicesHelper>();
  services.AddComponent<VantorGamePackage::AnalyticsManager>();
}

}  // namespace

void BuildGameScene(engine::Engine& engine, SceneServices& services) {
  BuildServiceObjects(engine);
  engine.CreateObject("AnimationHelper").AddComponent<Kestrix::AnimationHelper>();

  auto& audio = engine.CreateObject("AudioHandler");
  auto& handler = audio.AddComponent<Kestrix::AudioHandler>(services.impl->mixer);
  Kestrix::ConfigureAudioHandler(handler, services.impl->mixer, services.impl->sounds);

  engine.CreateObject("PlayerRecord").AddComponent<PlayerRecordKeeper>();
}

}  // namespace kx::scene
