#include "scene/game_scene.h"

namespace kx::scene {

struct SceneServices::Impl {};

SceneServices::SceneServices() : impl(std::make_unique<Impl>()) {}
SceneServices::~SceneServices() = default;

void SceneServices::Attach(engine::Engine& /*engine*/) {}
void SceneServices::Shutdown() {}

void BuildGameScene(engine::Engine& /*engine*/, SceneServices& /*services*/) {}

}  // namespace kx::scene
