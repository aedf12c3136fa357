/*
 * Builds the game's scene first, then adds one more object carrying the play observer.
 */
#include "app/observed_scene.h"

#include "app/play_observer.h"

namespace kx::app {

void BuildObservedGameScene(engine::Engine& engine, scene::SceneServices& services) {
  scene::BuildGameScene(engine, services);
  engine.CreateObject("PlayObserver").AddComponent<PlayObserver>();
}

}  // namespace kx::app
