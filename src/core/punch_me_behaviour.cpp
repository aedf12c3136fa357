/*
 * Runs the scale punch on enabling and keeps the handle of its repeats, which disabling cancels.
 */
#include "core/punch_me_behaviour.h"

#include "platform/anim/tween.h"

namespace Kestrix {

void PunchMeBehaviour::punch() {
  kx::anim::PunchScale(gameObject(), kx::engine::Vec3(punchX, punchY, 0.0f), punchTime);
}

void PunchMeBehaviour::OnEnable() {
  punch();
  if (repeatInterval > 0.0f)
    repeat_ = InvokeRepeating(repeatInterval, repeatInterval, [this] { punch(); });
}

void PunchMeBehaviour::OnDisable() {
  if (repeat_ != 0) {
    CancelInvoke(repeat_);
    repeat_ = 0;
  }
  kx::anim::StopTweens(gameObject());
  // Set after the stop, so no running punch can write the scale again.
  transform().localScale = kx::engine::Vec3(1.0f);
}

}  // namespace Kestrix
