/*
 * Keeps a clock and a play state per effect. The public calls go through ForEach, which applies
 * the matching single-system step here and, if asked, to active descendants. OnFrame moves the
 * clock only while playing, wrapping it for loops and otherwise stopping.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx::render {

template <typename Action>
void ParticleSystem::ForEach(bool withChildren, Action action) {
  if (!withChildren) {
    action(*this);
    return;
  }
  std::vector<ParticleSystem*> systems;
  gameObject().GetComponentsInChildren<ParticleSystem>(systems, /*includeInactive=*/true);
  // This system first even when the object is inactive (it is about to be shown).
  if (std::find(systems.begin(), systems.end(), this) == systems.end()) action(*this);
  for (ParticleSystem* system : systems) {
    // The search also returns inactive objects, so they are dropped here, this system excepted.
    if (system != this && !system->gameObject().activeInHierarchy()) continue;
    action(*system);
  }
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}
void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { s.PauseSelf(); });
}
void ParticleSystem::Stop(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { s.StopSelf(); });
}

void ParticleSystem::PlaySelf() {
  // From paused or already playing this is skipped, so clock, cycle and seed carry on.
  if (state_ == State::Stopped) {
    time_ = 0.0f;
    cycle_ = 0;
    // FNV-1a of the name, then the start count, so each start looks different.
    std::uint32_t hash = 2166136261u;
    for (const char c : gameObject().name())
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    seed_ = (hash ^ starts_++) * 16777619u;
  }
  state_ = State::Playing;
}

void ParticleSystem::PauseSelf() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void ParticleSystem::StopSelf() {
  state_ = State::Stopped;
  time_ = 0.0f;
  cycle_ = 0;
}

void ParticleSystem::OnEnable() {
  // Enabling the component again neither restarts nor resumes the effect.
  if (awoken_) return;
  awoken_ = true;
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnFrame() {
  if (state_ != State::Playing) return;
  time_ += engine().time().deltaTime;
  if (time_ < duration) return;
  // A zero duration stops even a loop, avoiding a division by zero.
  if (loop && duration > 0.0f) {
    // A long frame can span several cycles: time 5 with duration 2 adds 2 and leaves 1 second.
    cycle_ += static_cast<std::uint32_t>(time_ / duration);
    time_ = std::fmod(time_, duration);
  } else
    StopSelf();
}

}  // namespace kx::render
