// VibrationTest: a small panel for trying the haptic kinds on a device.
//
// When it starts it lists the haptics package's kinds, in the package's order, as the options
// of its drop-down; choosing an option selects that kind (OnHapticSelected is the drop-down's
// change listener), and its button (PressVibration) logs "Select <kind>" and plays the kind,
// falling back to plain vibration on devices without haptics and rumbling any connected game
// controller as well. Where the panel sits in the scenes is not settled.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/haptics.h"

namespace Kestrix {

class VibrationTest : public kx::engine::Component {
 public:
  // The drop-down's option texts, filled when the panel starts.
  std::vector<std::string> hapticDropdown;
  kx::sdk::HapticType HapticType = kx::sdk::HapticType::None;

  // The drop-down's change listener: the option at `index` becomes the chosen kind (an index
  // outside the list chooses None).
  void OnHapticSelected(int index);
  // The button.
  void PressVibration();

 protected:
  void OnStart() override;
};

}  // namespace Kestrix
