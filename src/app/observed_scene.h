// The game scene as a run plays it: the scene the game builds, and the PlayObserver that
// counts what happens for the run report (app/play_observer.h). The observer is the run's,
// not the game's, so the scene itself knows nothing of it.
#pragma once

#include "platform/engine/engine.h"
#include "scene/game_scene.h"

namespace kx::app {

// scene::BuildGameScene, then the play observer; for Engine::LoadScene, so a reload builds
// both again.
void BuildObservedGameScene(engine::Engine& engine, scene::SceneServices& services);

}  // namespace kx::app
