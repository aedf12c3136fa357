/*
 * Rolls the target by a random angle every frame from one routine, which StartShake restarts and
 * StopShake ends.
 */
#include "core/shaking_card.h"

#include <algorithm>

#include "platform/device/random.h"

namespace Kestrix {

float ShakingCard::Damper(float ratio) {
  // x passes 0 at ratio 0.75 and reaches 1 at ratio 1; ratio 0.9 gives x = 0.6, so strength 0.4.
  const float x = 4.0f * ratio - 3.0f;
  return x < 0.0f ? 1.0f : 1.0f - std::min(x, 1.0f);
}

void ShakingCard::StartShake() {
  StopAllRoutines();
  StartRoutine(shake());
}

void ShakingCard::StopShake() {
  setRoll(0.0f);
  StopAllRoutines();
}

void ShakingCard::setRoll(float degrees) {
  if (kx::engine::GameObject* target = shakeCam.get())
    target->transform.localEulerAngles = kx::engine::Vec3(0.0f, 0.0f, degrees);
}

kx::engine::Routine ShakingCard::shake() {
  float elapsed = 0.0f;
  setRoll(0.0f);
  while (elapsed < shakeDuration || unlimitTime) {
    const float frameTime = engine().time().deltaTime;
    const float ratio = (elapsed + frameTime) / shakeDuration;
    // The wrapping frame still uses its ratio above 1, so its roll is zero.
    if (ratio > 1.0f && unlimitTime)
      elapsed = 0.0f;
    else
      elapsed += frameTime;
    const float r = kx::device::GameRandom().Value();
    setRoll((2.0f * r - 1.0f) * Damper(ratio) * shakeMagnitude);
    co_await kx::engine::NextFrame{};
  }
}

}  // namespace Kestrix
