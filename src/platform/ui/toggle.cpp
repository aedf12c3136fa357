/*
 * Mirrors the flag onto the checkmark object and tells listeners of changes made through SetIsOn.
 */
#include "platform/ui/toggle.h"

namespace kx::ui {

void UIToggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowCheckmark();
  // Runs last, so listeners see the new state.
  onValueChanged.Invoke(on);
}

void UIToggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowCheckmark();
}

void UIToggle::OnStart() { ShowCheckmark(); }

void UIToggle::ShowCheckmark() {
  if (engine::GameObject* mark = checkmark.get()) mark->SetActive(isOn_);
}

}  // namespace kx::ui
