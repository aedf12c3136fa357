// The game scene, as an editor's scene file would hold it: which objects exist, which
// components they carry, how they are wired and what they look like.
//
// SceneServices are what the scene runs on for the whole run and what outlives every scene
// load: the audio output and its sound bank, the physics of the engine, and the run's own
// advert network (the stand-in behind the ads manager, with the behaviour "ads_config"
// authors). The runner makes them once, attaches them to its engine before the first scene is
// built, and releases the engine's physics before the engine goes:
//
//   SceneServices services;
//   services.Attach(engine);                  // audio, physics, advert network
//   engine.LoadScene([&](Engine& e) { BuildGameScene(e, services); });
//   ... frames ...
//   services.Shutdown();                      // the quit path
//   services.DetachFromEngine();              // before the engine is destroyed
//
// The scene itself (game_scene.cpp and the area builders beside it) builds the service
// managers only once per run, and every other object at each load.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/physics/physics_types.h"

namespace kx::scene {

struct SceneServices {
  SceneServices();
  ~SceneServices();
  SceneServices(const SceneServices&) = delete;
  SceneServices& operator=(const SceneServices&) = delete;

  // Makes the services (the sound starts on the silent output: OpenSoundDevice moves it to
  // the sound card) and registers them with the engine. The advert network made here is the
  // one the game reaches (kx::sdk::Ads()) while these services live, so every run starts
  // from a fresh network.
  void Attach(engine::Engine& engine);
  // Moves the sound from the silent output to the sound card, when one opens (a window
  // opens it after its first frame is shown: the card can take a tenth of a second to open),
  // and only then has the sound bank synthesised, on worker threads: until its clips are
  // done, and in every run without a sound card, they are silent stand-ins of the right length.
  void OpenSoundDevice();
  // Has the sound bank synthesised without moving the output: for a run that listens to the
  // mix itself (a test rendering the mixer), where no sound card opens.
  void SynthesiseSounds();
  // Flushes what must reach the disk before the process ends.
  void Shutdown();
  // Drops what must go before the engine (its physics); the rest lives until destruction.
  void DetachFromEngine();

  // The A key runs the counter machine (a development aid).
  bool developmentKeys = false;

  // When the game's pictures are painted (see PictureBook): not at all for a run nobody
  // looks at, on a worker thread behind the first frames of a window, or at once, before the
  // scene's first frame (screenshots and tests that look at the picture).
  // In the background (a player's window), each picture's pixels are released once the
  // renderer has uploaded it: it lives on as its texture alone.
  enum class ArtPainting { Skip, InBackground, Now };
  ArtPainting artPainting = ArtPainting::Now;

  // How the floor's notes move: Bullet's full simulation (what a window shows), or the floor
  // model for a run no one watches (physics_types.h). Read by Attach.
  physics::Simulation floorPhysics = physics::Simulation::Full;

  struct Impl;
  std::unique_ptr<Impl> impl;
};

// Builds every object of the game scene into `engine`.
void BuildGameScene(engine::Engine& engine, SceneServices& services);

}  // namespace kx::scene
