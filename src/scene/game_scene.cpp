#include "scene/game_scene.h"

#include "core/animation_helper.h"
#include "online/analytics_manager.h"
#include "online/firebase_services_helper.h"
#include "scene/record_keeper.h"

namespace kx::scene {

struct SceneServices::Impl {};

SceneServices::SceneServices() : impl(std::make_unique<Impl>()) {}
SceneServices::~SceneServices() = default;

void SceneServices::Attach(engine::Engine& /*engine*/) {}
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

void BuildGameScene(engine::Engine& engine, SceneServices& /*services*/) {
  BuildServiceObjects(engine);
  engine.CreateObject("AnimationHelper").AddComponent<Kestrix::AnimationHelper>();
  engine.CreateObject("PlayerRecord").AddComponent<PlayerRecordKeeper>();
}

}  // namespace kx::scene
