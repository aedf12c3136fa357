#include "platform/sdk/haptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"

namespace {

using namespace kx::sdk;

// The stand-in's device settings are process-wide; put them back after each test.
class HapticsTest : public testing::Test {
 protected:
  ~HapticsTest() override {
    SetHapticsSupport(true);
    SetConnectedControllers(0);
  }
  kx::log::Capture log;
};

TEST_F(HapticsTest, KindsComeInThePackagesOrder) {
  std::vector<std::string> names;
  for (HapticType type : HapticTypes()) names.emplace_back(HapticTypeName(type));
  EXPECT_EQ(names, (std::vector<std::string>{"Selection", "Success", "Warning", "Failure",
                                             "LightImpact", "MediumImpact", "HeavyImpact",
                                             "RigidImpact", "SoftImpact", "None"}));
}

TEST_F(HapticsTest, DeviceWithHapticsPlaysThePulse) {
  EXPECT_TRUE(PlayHaptic(HapticType::Success));
  ASSERT_EQ(log.Lines().size(), 1u);
  // rfind from position 0 returns 0 just when the line begins with this text, so the rest of the
  // line is free to change.
  EXPECT_EQ(log.Lines()[0].text.rfind("Haptics: Success pulse ", 0), 0u);
}

TEST_F(HapticsTest, WithoutHapticsFallsBackToVibrationWhenAllowed) {
  SetHapticsSupport(false);
  EXPECT_TRUE(PlayHaptic(HapticType::HeavyImpact));
  EXPECT_TRUE(log.Has("Haptics: no haptic engine, plain vibration"));
  EXPECT_TRUE(log.HasPiece("Vibration: pulse"));

  // Without this the lines of the first call would still be there, and the emptiness check would
  // fail.
  log.Clear();
  EXPECT_FALSE(PlayHaptic(HapticType::HeavyImpact, {.fallbackToVibration = false}));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(HapticsTest, RumbleNeedsAConnectedController) {
  const HapticOptions rumble{.rumbleController = true};
  PlayHaptic(HapticType::Warning, rumble);
  EXPECT_FALSE(log.HasPiece("rumble"));
  SetConnectedControllers(1);
  PlayHaptic(HapticType::Warning, rumble);
  EXPECT_TRUE(log.HasPiece("Haptics: rumble controller any"));
}

TEST_F(HapticsTest, NonePlaysNothing) {
  // Haptics and a controller are both available here, so the kind None is what keeps everything
  // quiet.
  SetConnectedControllers(1);
  EXPECT_FALSE(PlayHaptic(HapticType::None, {.rumbleController = true}));
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
