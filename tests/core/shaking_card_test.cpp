/*
 * Checks how ShakingCard rolls its target object about z while a routine runs. Tests step the
 * engine in frames of 1/64 s and read the target's roll after each one; a fixed random seed makes
 * the rolls repeat. The damper shrinks the allowed roll towards the end of a period. The rolls are
 * held against that limit, and the count of live routines tells whether a shake is still running.
 */
#include "core/shaking_card.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/device/random.h"
#include "platform/engine/engine.h"

namespace {

using Kestrix::ShakingCard;

// Binary-exact frame time, so elapsed times add up without rounding.
constexpr float kFrame = 1.0f / 64.0f;

class ShakingCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kx::device::GameRandom().Seed(7);
    card.shakeCam = &cam;
    card.shakeDuration = 0.5f;  // 32 frames
    card.shakeMagnitude = 2.0f;
  }
  float Roll() const { return cam.transform.localEulerAngles.z; }
  // The roll of each of the next `count` frames.
  std::vector<float> Rolls(int count) {
    std::vector<float> rolls;
    for (int i = 0; i < count; ++i) {
      engine.Step(kFrame);
      rolls.push_back(Roll());
    }
    return rolls;
  }

  kx::engine::Engine engine;
  kx::engine::GameObject& cam = engine.CreateObject("Card");
  ShakingCard& card = engine.CreateObject("Shaker").AddComponent<ShakingCard>();
};

TEST(ShakingCardDamper, FullForThreeQuartersThenFadingToNothing) {
  const std::vector<std::pair<float, float>> cases = {{0.0f, 1.0f},   {0.5f, 1.0f}, {0.75f, 1.0f},
                                                      {0.875f, 0.5f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
  // The fade covers the last quarter: 1 - (0.875 - 0.75) / 0.25 = 0.5. Past 1 the result stays 0
  // and does not turn negative.
  for (const auto& [ratio, damper] : cases)
    EXPECT_NEAR(ShakingCard::Damper(ratio), damper, 1e-6f) << ratio;
}

TEST_F(ShakingCardTest, ShakesWithinTheFadingEnvelopeThenStops) {
  engine.Step(kFrame);
  card.StartShake();
  EXPECT_EQ(engine.LiveRoutineCount(), 1u);
  const std::vector<float> rolls = Rolls(40);

  // The start call shakes at ratio 1/32; the roll seen after frame i at ratio (i + 2) / 32.
  float strongest = 0.0f;
  for (std::size_t i = 0; i < 31; ++i) {
    const float ratio = static_cast<float>(i + 2) / 32.0f;
    // For i = 26 the ratio is 28/32 = 0.875 and the damper 0.5, so the roll is at most 0.5 * 2 =
    // 1.
    EXPECT_LE(std::fabs(rolls[i]), ShakingCard::Damper(ratio) * 2.0f + 1e-5f) << i;
    if (ratio <= 0.75f) strongest = std::max(strongest, std::fabs(rolls[i]));
  }
  EXPECT_GT(strongest, 1.0f);
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
  EXPECT_LT(std::fabs(Roll()), 0.15f);  // the last, nearly zero roll stays
  EXPECT_EQ(cam.transform.localEulerAngles.x, 0.0f);
  EXPECT_EQ(cam.transform.localEulerAngles.y, 0.0f);
}

TEST_F(ShakingCardTest, UnlimitedShakeStartsOverAtFullStrengthEachPeriod) {
  card.unlimitTime = true;
  engine.Step(kFrame);
  card.StartShake();
  // A period is 32 frames of rising ratio and one frame past 1 that starts it over.
  constexpr int kPeriod = 33;
  // One frame fewer than six whole periods, because the start call already made the first shake.
  const std::vector<float> rolls = Rolls(kPeriod * 6 - 1);
  for (int period = 0; period < 6; ++period) {
    float strongest = 0.0f;
    for (int k = 0; k < kPeriod; ++k) {
      const int index = period * kPeriod + k - 1;  // the start call shook k = 0 of period 0
      if (index < 0) continue;
      const float roll = std::fabs(rolls[index]);
      const float ratio = static_cast<float>(k + 1) / 32.0f;
      if (ratio <= 0.75f) strongest = std::max(strongest, roll);
      // From 0.9375 on the damper is at most (1 - 0.9375) / 0.25 = 0.25. At k = 31 and k = 32 the
      // ratio is 1 or more and the roll is exactly 0.
      if (ratio >= 0.9375f) {
        EXPECT_LE(roll, 0.25f * 2.0f) << period << " " << k;
      }
      if (ratio >= 1.0f) {
        EXPECT_EQ(roll, 0.0f) << period << " " << k;
      }
    }
    EXPECT_GT(strongest, 1.0f) << period;
  }
  EXPECT_EQ(engine.LiveRoutineCount(), 1u);
}

TEST_F(ShakingCardTest, StopShakeLevelsTheCardAndEndsTheShake) {
  card.unlimitTime = true;
  card.StartShake();
  Rolls(10);
  card.StopShake();
  // No frame runs between the stop and these checks, so the levelling and the end of the routine
  // both happen inside the call.
  EXPECT_EQ(Roll(), 0.0f);
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
  Rolls(5);
  EXPECT_EQ(Roll(), 0.0f);
}

TEST_F(ShakingCardTest, StartingAgainReplacesTheRunningShake) {
  card.unlimitTime = true;
  card.StartShake();
  card.StartShake();
  EXPECT_EQ(engine.LiveRoutineCount(), 1u);
}

}  // namespace
