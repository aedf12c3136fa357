// Particles from the effect's clock alone: who is alive when, where they go, the cap, and the
// same picture for the same clock.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "platform/gl/particle_motion.h"

namespace kx::render::gl {
namespace {

using engine::Quat;
using engine::Vec3;

// Runs ComputeParticles on hand-made emissions and checks how many particles come back, how old
// they are and where they stand. Each test fills a ParticleEmission, passes it through At with a
// clock, and reads the returned list. The clock is written in the order time within the cycle,
// cycle number, cycle length, looping or not, and seed. No simulation is stepped, so a test can
// ask for any moment directly and nothing carries over from one test to the next.
const Quat kUpright{1.0f, 0.0f, 0.0f, 0.0f};

// Each call starts from an empty list, so the counts and positions belong to one clock alone. The
// default rotation is the identity, since glm's quaternion constructor takes w first.
std::vector<Particle> At(const ParticleEmission& emission, const ParticleClock& clock,
                         const Quat& rotation = kUpright) {
  std::vector<Particle> out;
  ComputeParticles(emission, clock, rotation, out);
  return out;
}

TEST(ParticleMotion, AliveParticlesFollowTheBurstTheRateAndTheLoop) {
  struct Case {
    const char* what;
    int burst;
    float rate;
    float lifetime;
    int max;
    bool loop;
    float time;
    std::uint32_t cycle;
    std::size_t alive;
  };
  // The counts follow from birth times and the cycle of 2 seconds. At 10 a second, time 0.55 has
  // seen births at 0, 0.1 up to 0.5, which is 6. In the later cycle at 0.15, two are new (0 and
  // 0.1), and the previous cycle adds those born from 1.2 to 1.9, still younger than 1 second: 8
  // more, 10 in all. The looped burst has 5 of age 0.2 and 5 of age 2.2, under the lifetime of
  // 2.5.
  const Case cases[] = {
      {"a burst at the start", 30, 0.0f, 0.8f, 30, false, 0.0f, 0, 30},
      {"a burst during its life", 30, 0.0f, 0.8f, 30, false, 0.5f, 0, 30},
      {"a burst after its life", 30, 0.0f, 0.8f, 30, false, 0.9f, 0, 0},
      {"a rate before the first lifetime ends", 0, 10.0f, 1.0f, 100, false, 0.55f, 0, 6},
      {"a rate once steady", 0, 10.0f, 0.5f, 100, false, 1.52f, 0, 5},
      {"the cap keeps the oldest", 0, 10.0f, 2.0f, 7, false, 1.5f, 0, 7},
      {"a first cycle has nothing before it", 0, 10.0f, 1.0f, 100, true, 0.15f, 0, 2},
      {"a later cycle shows the last one's tail", 0, 10.0f, 1.0f, 100, true, 0.15f, 3, 10},
      {"a looped burst outlives its cycle", 5, 0.0f, 2.5f, 100, true, 0.2f, 1, 10},
      {"no cap, no particles", 30, 0.0f, 0.8f, 0, false, 0.1f, 0, 0},
  };
  for (const Case& c : cases) {
    ParticleEmission emission;
    emission.burstCount = c.burst;
    emission.ratePerSecond = c.rate;
    emission.lifetime = c.lifetime;
    emission.maxParticles = c.max;
    const std::vector<Particle> alive = At(emission, {c.time, c.cycle, 2.0f, c.loop, 7});
    EXPECT_EQ(alive.size(), c.alive) << c.what;
    for (const Particle& p : alive) {
      EXPECT_GE(p.age, 0.0f) << c.what;
      // A particle whose age has reached its lifetime is already gone, so the upper bound is
      // strict while age 0 is allowed.
      EXPECT_LT(p.age, c.lifetime) << c.what;
    }
  }
}

TEST(ParticleMotion, TheCapDropsTheNewestNotTheOldest) {
  ParticleEmission emission;
  emission.burstCount = 0;
  emission.ratePerSecond = 10.0f;
  emission.lifetime = 2.0f;
  emission.maxParticles = 3;
  const std::vector<Particle> alive = At(emission, {1.0f, 0, 2.0f, false, 1});
  // Stops the test before the list is indexed if the count is wrong. The births at 0, 0.1 and 0.2
  // have ages 1.0, 0.9 and 0.8 at time 1, so the list is also expected oldest first.
  ASSERT_EQ(alive.size(), 3u);
  EXPECT_NEAR(alive[0].age, 1.0f, 1e-5f);
  EXPECT_NEAR(alive[2].age, 0.8f, 1e-5f);
}

TEST(ParticleMotion, ParticlesLeaveInsideTheConeOfTheEmittersUpAxis) {
  ParticleEmission emission;
  emission.burstCount = 200;
  emission.maxParticles = 200;
  emission.ratePerSecond = 0.0f;
  emission.spreadDegrees = 30.0f;
  emission.startSpeed = 2.0f;
  emission.lifetime = 1.0f;
  struct Case {
    const char* what;
    Quat rotation;
    Vec3 axis;
  };
  // Each axis is where the rotation takes +Y: half a turn about X gives -Y, and minus a quarter
  // turn about Z gives +X.
  const Case cases[] = {
      {"upright", kUpright, {0, 1, 0}},
      {"turned over (a rain)", glm::angleAxis(glm::radians(180.0f), Vec3(1, 0, 0)), {0, -1, 0}},
      {"on its side", glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1)), {1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Half a second at speed 2 carries each particle about one unit out, so its offset has a
    // direction to normalize; at time 0 it would have none. The offset's angle is the launch angle
    // only while gravity and emitter size, left at their defaults, neither bend nor shift the
    // path.
    const std::vector<Particle> alive = At(emission, {0.5f, 0, 1.0f, false, 3}, c.rotation);
    ASSERT_EQ(alive.size(), 200u) << c.what;
    float widest = 0.0f;
    for (const Particle& p : alive) {
      const float angle = glm::degrees(std::acos(glm::dot(glm::normalize(p.offset), c.axis)));
      // The spread is measured from the axis to the side of the cone, not across the whole cone.
      // The extra 0.01 absorbs rounding in acos.
      EXPECT_LE(angle, 30.01f) << c.what;
      widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 20.0f) << c.what << ": the cone is used, not just its axis";
  }
}

TEST(ParticleMotion, GravityPullsDownAndTheColourGoesToItsEnd) {
  ParticleEmission emission;
  emission.burstCount = 1;
  emission.maxParticles = 1;
  emission.ratePerSecond = 0.0f;
  emission.startSpeed = 0.0f;
  emission.gravity = 4.0f;
  emission.lifetime = 2.0f;
  emission.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
  emission.endColor = {0.0f, 0.0f, 1.0f, 0.0f};
  // Age 1 of a lifetime of 2 is halfway, so each colour channel should lie midway between its
  // start and end values.
  const std::vector<Particle> alive = At(emission, {1.0f, 0, 2.0f, false, 0});
  ASSERT_EQ(alive.size(), 1u);
  EXPECT_NEAR(alive[0].offset.y, -2.0f, 1e-5f);  // half of 4 * 1²
  EXPECT_NEAR(alive[0].offset.x, 0.0f, 1e-6f);
  EXPECT_NEAR(alive[0].color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(alive[0].color.b, 0.5f, 1e-5f);
  EXPECT_NEAR(alive[0].color.a, 0.5f, 1e-5f);
}

TEST(ParticleMotion, ParticlesAreBornAllOverTheEmittersBoxTurnedWithIt) {
  ParticleEmission emission;
  emission.burstCount = 100;
  emission.maxParticles = 100;
  emission.ratePerSecond = 0.0f;
  emission.startSpeed = 0.0f;
  // The size is the full extent: x reaches 2 either way and z reaches 1. After the quarter turn,
  // world z spans -2 to 2 and world x spans -1 to 1.
  emission.emitterSize = {4.0f, 0.0f, 2.0f};
  // Turned a quarter about Y, the box's x runs along world z.
  const Quat turned = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
  const std::vector<Particle> alive = At(emission, {0.1f, 0, 1.0f, false, 5}, turned);
  ASSERT_EQ(alive.size(), 100u);
  Vec3 low(1e9f), high(-1e9f);
  for (const Particle& p : alive) {
    low = glm::min(low, p.offset);
    high = glm::max(high, p.offset);
  }
  EXPECT_GE(low.z, -2.0f - 1e-4f);
  EXPECT_LE(high.z, 2.0f + 1e-4f);
  EXPECT_GE(low.x, -1.0f - 1e-4f);
  EXPECT_LE(high.x, 1.0f + 1e-4f);
  EXPECT_GT(high.z - low.z, 3.0f) << "spread over the box, not bunched";
  // Only the difference in height is compared, because a fall shared by particles of one age
  // cancels out.
  EXPECT_NEAR(high.y - low.y, 0.0f, 1e-4f);
}

TEST(ParticleMotion, TheSameClockGivesTheSameParticlesAndAnotherSeedOthers) {
  ParticleEmission emission;
  emission.burstCount = 20;
  emission.maxParticles = 20;
  const std::vector<Particle> a = At(emission, {0.3f, 0, 1.0f, false, 11});
  const std::vector<Particle> b = At(emission, {0.3f, 0, 1.0f, false, 11});
  const std::vector<Particle> other = At(emission, {0.3f, 0, 1.0f, false, 12});
  ASSERT_EQ(a.size(), 20u);
  ASSERT_EQ(other.size(), 20u);
  int moved = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Exact equality is meant here: equal clocks must repeat the same values, not merely close
    // ones.
    EXPECT_EQ(a[i].offset, b[i].offset);
    EXPECT_EQ(a[i].size, b[i].size);
    EXPECT_EQ(a[i].spin, b[i].spin);
    if (glm::length(a[i].offset - other[i].offset) > 1e-3f) ++moved;
  }
  // A few of the 20 particles may land near their old place by chance under another seed, so 16
  // moved ones are enough.
  EXPECT_GT(moved, 15);
  // Sizes vary round the authored size, never far from it.
  for (const Particle& p : a) {
    EXPECT_GE(p.size, emission.startSize * 0.75f);
    EXPECT_LE(p.size, emission.startSize * 1.25f);
  }
}

}  // namespace
}  // namespace kx::render::gl
