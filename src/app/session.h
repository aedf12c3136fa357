// A play session: the folders, the log file, the random seed, the engine with the game scene,
// and the quit path. Both runners (window and headless) drive one.
//
// Its game context (platform/context/game_context.h) is the one handed in, else the process's
// own (one game per process: the runners, and tests that set the process's folders and clocks
// before they start a session). It is made current on this thread when the session is made and
// by each of its calls, so what a runner sets between making and starting it (the run clock)
// is this game's; the engine owns the context from Begin on. Sessions with contexts of their
// own may live side by side in one process, on one thread in turn or on threads of their own.
#pragma once

#include <memory>

#include "app/options.h"
#include "platform/engine/engine.h"

namespace kx::scene {
struct SceneServices;
}

namespace kx::app {

class GameSession {
 public:
  explicit GameSession(const RunOptions& options,
                       std::shared_ptr<context::GameContext> context = nullptr);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Sets up folders, log file and seed, then builds the game scene.
  void Start() {
    Begin();
    BuildScene();
  }
  // The two halves of Start, for a window that opens in between: Begin sets up folders, log
  // file, seed and the engine; BuildScene attaches the services and builds the game scene.
  void Begin();
  void BuildScene();
  void StepFrame(float frameSeconds) { engine_->Step(frameSeconds); }
  // A run faster than real time (headless) waits here, once after its first frame, for the
  // backend's login and downloads (bounded by kBackendStartUpSeconds), as the real seconds
  // before the record loads would; a run without a server returns at once.
  static constexpr double kBackendStartUpSeconds = 6.0;
  void AwaitBackendStartUp();
  // Starts playing through the sound card (a session starts on the silent output).
  void OpenSoundDevice();
  // Has the sound bank's samples made while the sound stays on its output (see SceneServices).
  void SynthesiseSounds();
  // The quit path: the game loses the focus (the record is saved then), every component's
  // quit hook runs, then the settings store and the log are flushed. The log file is closed
  // when the session goes.
  void Quit();

  engine::Engine& engine() { return *engine_; }
  std::uint64_t seed() const { return seed_; }
  // Makes this session's engine (or, before Begin, its context) current on this thread.
  void MakeCurrent();

 private:
  RunOptions options_;
  std::shared_ptr<context::GameContext> context_;
  std::uint64_t seed_ = 0;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<scene::SceneServices> services_;
  bool quit_ = false;
};

}  // namespace kx::app
