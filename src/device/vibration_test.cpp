/*
 * Uses the haptics package's list both for the option texts and to turn a chosen index back into a
 * kind, so the two agree as long as that list keeps its order.
 */
#include "device/vibration_test.h"

#include "platform/log/log.h"

namespace Kestrix {

void VibrationTest::OnStart() {
  hapticDropdown.clear();
  for (kx::sdk::HapticType type : kx::sdk::HapticTypes())
    hapticDropdown.emplace_back(kx::sdk::HapticTypeName(type));
}

void VibrationTest::OnHapticSelected(int index) {
  const auto types = kx::sdk::HapticTypes();
  // The sign is tested before the cast, which would turn -1 into a huge index.
  HapticType = index >= 0 && static_cast<std::size_t>(index) < types.size()
                   ? types[static_cast<std::size_t>(index)]
                   : kx::sdk::HapticType::None;
}

void VibrationTest::PressVibration() {
  kx::log::Info("Select " + std::string(kx::sdk::HapticTypeName(HapticType)));
  kx::sdk::PlayHaptic(HapticType,
                      {.fallbackToVibration = true, .rumbleController = true, .controller = -1});
}

}  // namespace Kestrix
