#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx::anim {

float PunchOffset(float u, int swings) {
  if (u <= 0.0f || u >= 1.0f) return 0.0f;
  const int n = std::max(swings, 1);
  const float phase = u * static_cast<float>(n);
  // Swing i spans [i/n, (i+1)/n]; its peak shrinks linearly from 1 (first) towards 0 (last),
  // and sin(pi * phase) already alternates the sign from one swing to the next.
  const float swing = std::floor(phase);
  const float peak = 1.0f - swing / static_cast<float>(n);
  return peak * std::sin(std::numbers::pi_v<float> * phase);
}

void TweenRunner::StartPunchScale(const engine::Vec3& amount, float seconds, int swings) {
  engine::Transform& t = transform();
  const engine::Vec3 rest = punch_ ? punch_->restScale : t.localScale;
  if (seconds <= 0.0f) {
    // Nothing to play; a punch that was running still lands where it should.
    if (punch_) t.localScale = rest;
    punch_.reset();
    return;
  }
  punch_ = PunchScaleTween{rest, amount, seconds, 0.0f, std::max(swings, 1)};
}

void TweenRunner::OnFrame() {
  if (!punch_) return;
  PunchScaleTween& p = *punch_;
  p.elapsed += engine().time().deltaTime;
  if (p.elapsed >= p.duration) {
    transform().localScale = p.restScale;
    punch_.reset();
    return;
  }
  transform().localScale = p.restScale + p.amount * PunchOffset(p.elapsed / p.duration, p.swings);
}

namespace {

TweenRunner& RunnerOf(engine::GameObject& target) {
  if (TweenRunner* runner = target.GetComponent<TweenRunner>()) return *runner;
  return target.AddComponent<TweenRunner>();
}

}  // namespace

void PunchScale(engine::GameObject& target, const engine::Vec3& amount, float seconds, int swings) {
  if (seconds <= 0.0f && !target.GetComponent<TweenRunner>()) return;
  RunnerOf(target).StartPunchScale(amount, seconds, swings);
}

void StopTweens(engine::GameObject& target) {
  if (TweenRunner* runner = target.GetComponent<TweenRunner>()) runner->StopAll();
}

bool IsTweening(const engine::GameObject& target) {
  const TweenRunner* runner = target.GetComponent<TweenRunner>();
  return runner && runner->running();
}

}  // namespace kx::anim
