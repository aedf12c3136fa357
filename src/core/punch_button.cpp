#include "core/punch_button.h"

#include "platform/anim/tween.h"

namespace Kestrix {

void PunchButton::OnStart() {
  if (auto* button = gameObject().GetComponent<kx::ui::UIButton>()) {
    button_ = button;
    listener_ = button->onClick.AddListener([this] { OnButtonClick(); });
  }
}

void PunchButton::OnDestroy() {
  // The button may stay when only this component goes.
  if (auto* button = button_.get()) button->onClick.RemoveListener(listener_);
}

void PunchButton::OnButtonClick() {
  kx::anim::PunchScale(gameObject(), kx::engine::Vec3(punchX, punchY, 0.0f), punchTime);
}

}  // namespace Kestrix
