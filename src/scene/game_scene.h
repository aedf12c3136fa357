// The game scene, as an editor's scene file would hold it: which objects exist, which
// components they carry, how they are wired and what they look like.
//
// SceneServices are the platform services the scene runs on (audio output, analytics sink);
// the runner owns them for the whole run and they outlive every scene load.
#pragma once

#include <memory>

#include "platform/engine/engine.h"

namespace kx::scene {

struct SceneServices {
  SceneServices();
  ~SceneServices();
  SceneServices(const SceneServices&) = delete;
  SceneServices& operator=(const SceneServices&) = delete;

  // Makes the services (headless: no audio device) and registers them with the engine as
  // systems stepped each frame.
  void Attach(engine::Engine& engine, bool withAudioDevice = false);
  // Flushes what must reach the disk before the process ends.
  void Shutdown();

  struct Impl;
  std::unique_ptr<Impl> impl;
};

// Builds every object of the game scene into `engine`.
void BuildGameScene(engine::Engine& engine, SceneServices& services);

}  // namespace kx::scene
