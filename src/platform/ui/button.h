// UIButton: a tappable widget that calls its click listeners.
//
// Listeners run in the order they were added, on the main thread, inside the frame in which
// the tap was routed. Game handlers ("PressClaim", ...) are added by the scene when it wires
// the screen, or by a component when it starts.
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace kx::ui {

class UIButton : public UISelectable {
 public:
  UIEvent<> onClick;

  // A click as a tap would give one: the listeners run only if the button is interactable.
  // Answers whether it clicked.
  bool Click() { return Tap(); }

 protected:
  void OnPressed() override { onClick.Invoke(); }
};

}  // namespace kx::ui
