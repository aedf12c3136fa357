// ParticleSystem: a particle effect placed on a scene object, as far as the game sees it.
//
// It keeps the effect's clock: Play starts (or resumes) it, Pause holds it, Stop rewinds it.
// A non-looping effect stops by itself once `duration` seconds of game time have run. The
// renderer reads `time()` and `isPlaying()` to draw the particles; nothing is drawn here.
//
// The "withChildren" forms also act on every particle system on the object's active
// descendants, the way one effect is usually built from several emitters.
//
// Look: `emission` says how the renderer spawns and moves the particles over the effect's
// clock; the material (MaterialSlot) gives their picture and tint, so an effect can show a
// banknote by setting `material().mainTexture` on its own instance. The renderer keeps no
// particles: it recomputes every particle from `time()`, `cycle()` and `seed()` each frame,
// so the same clock always draws the same picture.
#pragma once

#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/render/material.h"

namespace kx::render {

// How the particles of one effect are spawned and move, for drawing. Units are world units
// and seconds of the effect's clock.
struct ParticleEmission {
  float ratePerSecond = 10.0f;  // particles spawned per second of the cycle
  int burstCount = 0;           // particles spawned at once when a cycle starts
  int maxParticles = 100;       // alive at once, at most
  float lifetime = 1.0f;        // seconds one particle lives
  float startSpeed = 1.0f;      // world units per second, along the emitter's up axis
  float spreadDegrees = 25.0f;  // half-angle of the cone particles leave in
  float startSize = 0.1f;       // world units
  float gravity = 0.0f;         // world units per second squared, pulling down
  // The box particles are born in, centred on the emitter and turned with it (a rain over
  // the whole floor); zero: all from the emitter's point. World units.
  engine::Vec3 emitterSize{0.0f};
  Color startColor = Color::White();
  Color endColor = Color::White();  // the tint a particle fades to by the end of its life
};

class ParticleSystem : public engine::Component, public MaterialSlot {
 public:
  float duration = 1.0f;     // seconds of one emission cycle
  bool loop = false;         // starts a new cycle at the end instead of stopping
  bool playOnAwake = false;  // plays when the component is first enabled
  ParticleEmission emission;

  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds of game time into the current cycle.
  float time() const { return time_; }
  // Cycles completed since the effect last started from stopped (a loop's count).
  std::uint32_t cycle() const { return cycle_; }
  // Varies the particles' random look between effects and between plays of one effect;
  // fixed while it plays. Made from the object's name and how often it was started, so a
  // replayed run draws the same particles.
  std::uint32_t seed() const { return seed_; }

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
  std::uint32_t cycle_ = 0;
  std::uint32_t seed_ = 0;
  std::uint32_t starts_ = 0;
  bool awoken_ = false;
};

}  // namespace kx::render
