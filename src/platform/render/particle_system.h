// ParticleSystem: a particle effect placed on a scene object, as far as the game sees it.
//
// It keeps the effect's clock: Play starts (or resumes) it, Pause holds it, Stop rewinds it.
// A non-looping effect stops by itself once `duration` seconds of game time have run. The
// renderer reads `time()` and `isPlaying()` to draw the particles; nothing is drawn here.
//
// The "withChildren" forms also act on every particle system on the object's active
// descendants, the way one effect is usually built from several emitters.
#pragma once

#include "platform/engine/engine.h"

namespace kx::render {

class ParticleSystem : public engine::Component {
 public:
  float duration = 1.0f;     // seconds of one emission cycle
  bool loop = false;         // starts a new cycle at the end instead of stopping
  bool playOnAwake = false;  // plays when the component is first enabled

  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds of game time into the current cycle.
  float time() const { return time_; }

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  enum class State { Stopped, Playing, Paused };
  void PlaySelf();
  void PauseSelf();
  void StopSelf();
  template <typename Action>
  void ForEach(bool withChildren, Action action);

  State state_ = State::Stopped;
  float time_ = 0.0f;
  bool awoken_ = false;
};

}  // namespace kx::render
