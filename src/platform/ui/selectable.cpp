/*
 * Gates taps on interactability and picks the tint from two press sources: the held flag and a
 * timed flash after a tap.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/group.h"

namespace kx::ui {

bool UISelectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && !IsDestroying() &&
         GroupStateOf(gameObject()).interactable;
}

bool UISelectable::isPressed() const {
  return held_ || engine().time().unscaledTime < pressedUntil_;
}

Color UISelectable::CurrentTint() const {
  // Disabled wins even while held_ is still set.
  if (!IsInteractable()) return disabledTint;
  return isPressed() ? pressedTint : normalTint;
}

bool UISelectable::Tap() {
  if (!IsInteractable()) return false;
  pressedUntil_ = engine().time().unscaledTime + pressedSeconds;
  OnPressed();
  return true;
}

}  // namespace kx::ui
