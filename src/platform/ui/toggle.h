// UIToggle: an on/off switch (music, sound, vibration) flipped by a tap.
//
// onValueChanged runs with the new value whenever the value changes through a tap, Click or
// SetIsOn; SetIsOnWithoutNotify changes it silently (for showing a stored setting). The
// optional `checkmark` object is shown while the toggle is on and hidden while it is off.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace kx::ui {

class UIToggle : public UISelectable {
 public:
  UIEvent<bool> onValueChanged;
  engine::Ref<engine::GameObject> checkmark;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  // A tap's flip: only when interactable; answers whether it flipped.
  bool Click() { return Tap(); }

 protected:
  void OnStart() override;
  void OnPressed() override { SetIsOn(!isOn_); }

 private:
  void ShowCheckmark();
  bool isOn_ = true;
};

}  // namespace kx::ui
