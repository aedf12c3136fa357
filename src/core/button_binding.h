// ButtonBinding: one button's click listener that calls a screen's handler.
//
// Screens expose their buttons as authored references; the scene fills them in at any time
// before the screen is first shown, so a screen (re)binds whenever it may have been wired
// anew (when it starts and each time it is shown). Binding the same button again changes
// nothing, binding another moves the listener there, and the listener is removed when the
// binding goes away, so a destroyed screen leaves no handler behind on a live button.
#pragma once

#include <functional>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace Kestrix {

class ButtonBinding {
 public:
  ButtonBinding() = default;
  ButtonBinding(const ButtonBinding&) = delete;
  ButtonBinding& operator=(const ButtonBinding&) = delete;
  ~ButtonBinding() { Unbind(); }

  // Makes `button` (may be nullptr: nothing is bound) call `handler` on every click.
  void Bind(kx::ui::UIButton* button, std::function<void()> handler);
  // The button on `object` or below it (inactive ones too), for buttons authored as objects.
  void BindObject(kx::engine::GameObject* object, std::function<void()> handler);
  void Unbind();
  kx::ui::UIButton* button() const { return button_.get(); }

 private:
  kx::engine::Ref<kx::ui::UIButton> button_;
  kx::ui::ListenerId id_ = 0;
};

}  // namespace Kestrix
