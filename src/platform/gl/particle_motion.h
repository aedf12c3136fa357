// Where the particles of an effect are at a moment of its clock, computed from the clock
// alone: no particle is kept between frames.
//
// One cycle of an effect spawns `burstCount` particles at its start and then one every
// 1 / `ratePerSecond` seconds until the cycle ends; particle k of a cycle gets its direction
// (inside the emitter's cone), speed, size and spin from a hash of (k, the cycle, the
// effect's seed), and so does where in the emitter's box it is born (the emitter's point
// when the box is empty). Its place is then where it was born, plus its velocity times its age,
// minus half the gravity times its age squared along world -Y. A looping effect still shows the
// particles of its earlier cycles that live on into the current one. So a given clock always
// gives the same particles: a screenshot at a given moment is always the same.
//
// Plain maths, no GL; the world pass turns the particles into camera-facing quads.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/color.h"
#include "platform/render/particle_system.h"

namespace kx::render::gl {

// An effect's clock as drawn.
struct ParticleClock {
  float time = 0.0f;        // seconds into the current cycle
  std::uint32_t cycle = 0;  // cycles completed before the current one
  float duration = 1.0f;    // seconds of one cycle
  bool loop = false;
  std::uint32_t seed = 0;

  static ParticleClock Of(const ParticleSystem& system) {
    return {system.time(), system.cycle(), system.duration, system.loop, system.seed()};
  }
};

struct Particle {
  engine::Vec3 offset{0.0f};  // from the emitter, world units
  float size = 0.0f;          // world units, the quad's height
  float spin = 0.0f;          // radians, turning the quad in the picture's plane
  float age = 0.0f;           // seconds since it was spawned
  Color color;                // startColor to endColor over its life
};

// Appends the particles alive at `clock` to `out`, oldest first and at most
// `emission.maxParticles` of them (the newest are the ones left out), for an emitter whose
// world rotation is `rotation` (particles leave along its up axis).
void ComputeParticles(const ParticleEmission& emission, const ParticleClock& clock,
                      const engine::Quat& rotation, std::vector<Particle>& out);

// The largest number of particles one cycle spawns (bursts and rate), so callers can size
// their buffers.
int ParticlesPerCycle(const ParticleEmission& emission, float duration);

}  // namespace kx::render::gl
