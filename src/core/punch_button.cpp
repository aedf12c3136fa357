#include "core/punch_button.h"

#include "platform/anim/tween.h"

namespace Kestrix {

void PunchButton::OnButtonClick() {
  kx::anim::PunchScale(gameObject(), kx::engine::Vec3(punchX, punchY, 0.0f), punchTime);
}

}  // namespace Kestrix
