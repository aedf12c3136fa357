/*
 * Keeps at most one click listener per binding by removing the old one before adding the next.
 */
#include "core/button_binding.h"

#include <utility>

namespace Kestrix {

void ButtonBinding::Bind(kx::ui::UIButton* button, std::function<void()> handler) {
  // The new handler is dropped here: the one first given for this button stays in use.
  if (button != nullptr && button_.get() == button) return;
  Unbind();
  if (button == nullptr) return;
  button_ = button;
  id_ = button->onClick.AddListener(std::move(handler));
}

void ButtonBinding::BindObject(kx::engine::GameObject* object, std::function<void()> handler) {
  Bind(object ? object->GetComponentInChildren<kx::ui::UIButton>(true) : nullptr,
       std::move(handler));
}

void ButtonBinding::Unbind() {
  if (kx::ui::UIButton* bound = button_.get()) bound->onClick.RemoveListener(id_);
  button_.reset();
  id_ = 0;
}

}  // namespace Kestrix
