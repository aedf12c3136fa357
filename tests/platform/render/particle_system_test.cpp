/*
 * Steps an engine by hand in frames of 0.1 s and checks how a particle system's clock and its
 * playing and paused states respond. The fixture hangs one child effect under a parent, so a test
 * can tell whether a call stays on one object or spreads down the hierarchy. Times reached by
 * stepping are compared with a tolerance, since repeated sums of 0.1f are not exact, while a
 * stopped system must read exactly zero.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

using kx::render::ParticleSystem;

constexpr float kFrame = 0.1f;

class ParticleSystemTest : public ::testing::Test {
 protected:
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(kFrame);
  }
  kx::engine::Engine engine;
  // Member initialisers run in declaration order: the engine has to exist before the root, and the
  // root before the components and the child that hang on it.
  kx::engine::GameObject& root = engine.CreateObject("Effect");
  ParticleSystem& effect = root.AddComponent<ParticleSystem>();
  ParticleSystem& child = engine.CreateObject("Child", &root).AddComponent<ParticleSystem>();
};

TEST_F(ParticleSystemTest, PlaysForItsDurationThenStops) {
  effect.duration = 0.5f;
  effect.Play(false);
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_FALSE(child.isPlaying());
  Frames(3);
  EXPECT_NEAR(effect.time(), 0.3f, 1e-5f);
  Frames(2);
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_EQ(effect.time(), 0.0f);
}

TEST_F(ParticleSystemTest, ALoopStartsAnotherCycle) {
  effect.duration = 0.5f;
  effect.loop = true;
  effect.Play();
  // Seven frames make 0.7 s, which is one whole cycle of 0.5 s and 0.2 s of the next.
  Frames(7);
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_NEAR(effect.time(), 0.2f, 1e-5f);
}

TEST_F(ParticleSystemTest, PauseHoldsAndStopRewinds) {
  effect.Play();
  Frames(2);
  effect.Pause();
  Frames(3);
  EXPECT_TRUE(effect.isPaused());
  EXPECT_NEAR(effect.time(), 0.2f, 1e-5f);
  effect.Play();
  Frames(1);
  EXPECT_NEAR(effect.time(), 0.3f, 1e-5f);
  effect.Stop();
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_FALSE(child.isPlaying());
  EXPECT_EQ(effect.time(), 0.0f);
}

TEST_F(ParticleSystemTest, WithChildrenReachesActiveDescendantsOnly) {
  auto& hidden = engine.CreateObject("Hidden", &root).AddComponent<ParticleSystem>();
  hidden.gameObject().SetActive(false);
  effect.Play(true);
  EXPECT_TRUE(child.isPlaying());
  EXPECT_FALSE(hidden.isPlaying());
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenFirstEnabled) {
  kx::engine::GameObject& other = engine.CreateObject("Other");
  other.SetActive(false);
  auto& awake = other.AddComponent<ParticleSystem>();
  awake.playOnAwake = true;
  EXPECT_FALSE(awake.isPlaying());
  other.SetActive(true);
  EXPECT_TRUE(awake.isPlaying());
}

}  // namespace
