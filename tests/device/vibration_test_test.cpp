/*
 * Drives the haptics test panel by calling its methods directly and reading back the dropdown, the
 * chosen type and the log. The dropdown is empty until the first engine step, while choosing and
 * pressing work before it too.
 */
#include "device/vibration_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/sdk/haptics.h"

namespace Kestrix {
namespace {

class VibrationTestPanel : public testing::Test {
 protected:
  // Haptics support is set outside the engine and outlives this fixture, so it is switched back on
  // here even when a test stops early.
  ~VibrationTestPanel() override { kx::sdk::SetHapticsSupport(true); }
  kx::engine::Engine engine;
  VibrationTest& panel = engine.CreateObject("VibrationTest").AddComponent<VibrationTest>();
};

TEST_F(VibrationTestPanel, ListsTheKindsInOrderWhenItStarts) {
  EXPECT_TRUE(panel.hapticDropdown.empty());
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(panel.hapticDropdown,
            (std::vector<std::string>{"Selection", "Success", "Warning", "Failure", "LightImpact",
                                      "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact",
                                      "None"}));
}

TEST_F(VibrationTestPanel, PressPlaysTheChosenKindOrFallsBack) {
  engine.Step(1.0f / 60.0f);
  kx::log::Capture log;
  // The index counts from 0 in the dropdown's order: 0 Selection, 1 Success, 2 Warning.
  panel.OnHapticSelected(2);
  panel.PressVibration();
  EXPECT_EQ(log.Lines().at(0).text, "Select Warning");
  EXPECT_TRUE(log.HasPiece("Haptics: Warning pulse"));

  log.Clear();
  kx::sdk::SetHapticsSupport(false);
  panel.PressVibration();
  EXPECT_TRUE(log.Has("Haptics: no haptic engine, plain vibration"));
}

TEST_F(VibrationTestPanel, StartsWithNoneAndOutOfRangeChoosesNone) {
  kx::log::Capture log;
  panel.PressVibration();
  EXPECT_EQ(log.AllTexts(), std::vector<std::string>{"Select None"});
  panel.OnHapticSelected(1);
  // Success was chosen first, so None can only come from the index 42 and not from the starting
  // value.
  panel.OnHapticSelected(42);
  EXPECT_EQ(panel.HapticType, kx::sdk::HapticType::None);
}

}  // namespace
}  // namespace Kestrix
