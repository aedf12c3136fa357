/*
 * Replays an effect at one instant: it walks from the oldest cycle that can still have living
 * particles up to the current one, works out from the birth times which particles are alive, and
 * emits those. Each emitted particle rolls its own dice, seeded by effect, cycle and number, so
 * its traits do not depend on which other particles are drawn. The traits take their numbers from
 * one sequence, so adding or moving a roll changes those that follow.
 */
#include "platform/gl/particle_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx::render::gl {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A 32-bit integer hash with good avalanche, so neighbouring particle numbers look unrelated.
std::uint32_t Mix(std::uint32_t x) {
  // Every step can be undone (the multipliers are odd), so different inputs never collide. Zero
  // maps to zero, hence the constants the dice add before mixing.
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// Successive uniform numbers in [0, 1) for one particle.
class ParticleDice {
 public:
  ParticleDice(std::uint32_t seed, std::uint32_t cycle, std::uint32_t index)
      : state_(Mix(seed ^ Mix(cycle * 0x9e3779b9u ^ Mix(index + 0x632be5abu)))) {}
  float Next() {
    state_ = Mix(state_ + 0x9e3779b9u);
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216; converting
    // all 32 bits could round up to 1.
    return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
  }

 private:
  std::uint32_t state_;
};

Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

int RateCount(const ParticleEmission& emission, float duration) {
  if (emission.ratePerSecond <= 0.0f || duration <= 0.0f) return 0;
  // Births at 0, 1/rate, 2/rate ... while still inside the cycle.
  return static_cast<int>(std::ceil(duration * emission.ratePerSecond - 1e-4f));
}

}  // namespace

int ParticlesPerCycle(const ParticleEmission& emission, float duration) {
  return std::max(0, emission.burstCount) + RateCount(emission, duration);
}

void ComputeParticles(const ParticleEmission& emission, const ParticleClock& clock,
                      const engine::Quat& rotation, std::vector<Particle>& out) {
  const int cap = emission.maxParticles;
  const float lifetime = emission.lifetime;
  if (cap <= 0 || lifetime <= 0.0f || clock.time < 0.0f) return;
  const int burst = std::max(0, emission.burstCount);
  const int rated = RateCount(emission, clock.duration);
  const float rate = emission.ratePerSecond;

  const float spread =
      std::clamp(emission.spreadDegrees, 0.0f, 180.0f) * (std::numbers::pi_v<float> / 180.0f);
  // Cosines drawn evenly between 1 and this value cover equal areas of the sphere. A spread of 0
  // gives 1, straight up; 90 degrees gives 0, the upper half.
  const float cosSpread = std::cos(spread);
  const std::size_t first = out.size();
  // The cap counts only what this call appended, as `out` may already hold other particles.
  auto full = [&] { return out.size() - first >= static_cast<std::size_t>(cap); };

  auto emit = [&](std::uint32_t cycle, int index, float age) {
    ParticleDice dice(clock.seed, cycle, static_cast<std::uint32_t>(index));
    // Uniform over the cone's cap of the unit sphere, about the emitter's up axis.
    const float cosTheta = 1.0f - dice.Next() * (1.0f - cosSpread);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = kTwoPi * dice.Next();
    const engine::Vec3 direction =
        rotation * engine::Vec3(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    const float speed = emission.startSpeed * (0.85f + 0.3f * dice.Next());
    const engine::Vec3 box = emission.emitterSize;
    const engine::Vec3 born =
        rotation * engine::Vec3((dice.Next() - 0.5f) * box.x, (dice.Next() - 0.5f) * box.y,
                                (dice.Next() - 0.5f) * box.z);
    Particle p;
    // Gravity is added after the rotation, so a tilted emitter still drops its particles straight
    // down. At speed 4, gravity 10 and age 0.5 a particle has gone 2 units along its direction and
    // fallen 1.25.
    p.offset = born + direction * (speed * age) +
               engine::Vec3(0.0f, -0.5f * emission.gravity * age * age, 0.0f);
    p.size = emission.startSize * (0.75f + 0.5f * dice.Next());
    const float spinRate = (dice.Next() * 2.0f - 1.0f) * std::numbers::pi_v<float>;
    p.spin = kTwoPi * dice.Next() + spinRate * age;
    p.age = age;
    p.color = Lerp(emission.startColor, emission.endColor, std::clamp(age / lifetime, 0.0f, 1.0f));
    out.push_back(p);
  };

  // Earlier cycles first (they hold the oldest particles), only for a loop and only as many
  // as a lifetime reaches back.
  std::uint32_t back = 0;
  if (clock.loop && clock.duration > 0.0f) {
    // With lifetime 2.5, time 0.2 and duration 1 this is ceil(2.3) = 3: the cycle three back began
    // 3.2 seconds ago, but its last births are still alive. The clamp stops at the first cycle, so
    // the subtraction below cannot wrap.
    const float reach = std::ceil((lifetime - clock.time) / clock.duration);
    back = static_cast<std::uint32_t>(std::clamp(reach, 0.0f, static_cast<float>(clock.cycle)));
  }
  for (std::uint32_t n = back + 1; n-- > 0;) {
    const std::uint32_t cycle = clock.cycle - n;
    const float now = clock.time + static_cast<float>(n) * clock.duration;  // since its start
    if (now < lifetime) {
      for (int k = 0; k < burst; ++k) {
        if (full()) return;
        emit(cycle, k, now);
      }
    }
    if (rated == 0) continue;
    // Spawned at j / rate: alive while now - lifetime < j / rate <= now.
    const int from = std::max(0, static_cast<int>(std::floor((now - lifetime) * rate)));
    // Past cycles stop at their last birth. Rounding down can let in a particle at either end that
    // is not alive, which the age test below drops.
    const int to = std::min(rated - 1, static_cast<int>(std::floor(now * rate)));
    for (int j = from; j <= to; ++j) {
      const float age = now - static_cast<float>(j) / rate;
      if (age < 0.0f || age >= lifetime) continue;
      if (full()) return;
      // Rated particles are numbered after the burst, so the two never share dice.
      emit(cycle, burst + j, age);
    }
  }
}

}  // namespace kx::render::gl
