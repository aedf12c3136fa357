/*
 * Two kinds of routine live here: interpolations driven by a curve, and plain waits that end in a
 * callback. The short lerpMe forms fill in a host, a completion or one of the helper's curves and
 * pass control to the form taking the shape last, which picks the host and starts doStandardLerp
 * on it. The waits do their checks before any routine exists, so a call may return an empty
 * handle, and then start a small routine on the component they were given. playThenDeactivate
 * builds on such a wait, with the scene's helper as host.
 */
#include "core/animation_helper.h"

#include <cassert>
#include <utility>

#include "core/authored_curves.h"
#include "platform/render/particle_system.h"

namespace Kestrix {

namespace {

using kx::engine::Engine;
using kx::engine::NextFrame;
using kx::engine::WaitSeconds;

// co_await ThisEngine{} answers the engine the routine runs on, without suspending.
struct ThisEngine {
  Engine* engine = nullptr;
  // Answering false makes the routine go through await_suspend, the one place that is handed its
  // handle and so its promise.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(kx::engine::Routine::Handle h) noexcept {
    engine = h.promise().engine;
    // False resumes the routine straight away, with the engine pointer now set for await_resume.
    return false;
  }
  Engine& await_resume() const noexcept { return *engine; }
};

// How far past 1 a normalised time may sit from clock rounding alone.
constexpr float kEndTolerance = 1e-6f;

}  // namespace

AnimationHelper::AnimationHelper()
    : linear(curves::Linear()),
      easeInEaseOut(curves::EaseInEaseOut()),
      easeIn(curves::EaseIn()),
      easeOut(curves::EaseOut()),
      bounce(curves::Bounce()),
      overshoot(curves::Overshoot()),
      ring(curves::Ring()) {}

void AnimationHelper::OnCreate() {
  // The first helper stays; a later one takes its own object away again.
  if (engine().FindObjectsOfType<AnimationHelper>().size() >= 2) engine().Destroy(gameObject());
}

const AnimationHelper::Curve& AnimationHelper::curveWithType(AnimationCurveType theType) const {
  switch (theType) {
    case AnimationCurveType::linear: return linear;
    case AnimationCurveType::easeInEaseOut: return easeInEaseOut;
    case AnimationCurveType::easeIn: return easeIn;
    case AnimationCurveType::easeOut: return easeOut;
    case AnimationCurveType::ring: return ring;
    case AnimationCurveType::bounce: return bounce;
    case AnimationCurveType::overshoot: return overshoot;
  }
  // Reached only by a value outside the enumerators, such as an integer cast to the type.
  return easeInEaseOut;
}

// The null test comes first, so the later ones can dereference script. The fallback goes through
// Instance(), which may create the helper.
kx::engine::Component& AnimationHelper::hostFor(Component* script) {
  if (script && !script->IsDestroying() && script->isActiveAndEnabled()) return *script;
  return Instance();
}

// --- interpolation -----------------------------------------------------------------------------

AnimationHelper::Handle AnimationHelper::lerpMe(float time, LerpAction lerpAction) {
  // The null script makes hostFor choose the helper, and the null completion becomes an empty
  // function that doStandardLerp tests before calling.
  return lerpMe(nullptr, time, std::move(lerpAction), nullptr, Instance().easeInEaseOut);
}

AnimationHelper::Handle AnimationHelper::lerpMe(float time, LerpAction lerpAction,
                                                Completion completion) {
  return lerpMe(nullptr, time, std::move(lerpAction), std::move(completion),
                Instance().easeInEaseOut);
}

AnimationHelper::Handle AnimationHelper::lerpMe(Component* script, float time,
                                                LerpAction lerpAction) {
  return lerpMe(script, time, std::move(lerpAction), nullptr, Instance().linear);
}

AnimationHelper::Handle AnimationHelper::lerpMe(Component* script, float time,
                                                LerpAction lerpAction, Completion completion) {
  return lerpMe(script, time, std::move(lerpAction), std::move(completion),
                Instance().easeInEaseOut);
}

AnimationHelper::Handle AnimationHelper::lerpMe(Component* script, float time, const Curve& shape,
                                                LerpAction lerpAction, Completion completion) {
  return lerpMe(script, time, std::move(lerpAction), std::move(completion), shape);
}

AnimationHelper::Handle AnimationHelper::lerpMe(Component* script, float time,
                                                LerpAction lerpAction, Completion completion,
                                                const Curve& shape) {
  assert(lerpAction && "lerpMe needs an action");
  Component& host = hostFor(script);
  return host.StartRoutine(
      doStandardLerp(time, std::move(lerpAction), std::move(completion), shape));
}

// The parameters are taken by value because the routine outlives the call that made it: the
// action, completion and curve are kept in the coroutine's own frame. A change to the helper's
// curve therefore does not reach an interpolation already running.
AnimationHelper::Routine AnimationHelper::doStandardLerp(float time, LerpAction lerpAction,
                                                         Completion completion, Curve shape) {
  // A duration that is not positive (0, negative or not a number) finishes at once: a
  // negative one would otherwise never pass 1 and run for ever.
  if (!(time > 0.0f)) {
    // The curve's end value goes out before the completion, so a completion sees the action's
    // final result here as it does after a timed run.
    lerpAction(shape.Evaluate(1.0f));
    if (completion) completion();
    co_return;
  }
  const Engine& engine = co_await ThisEngine{};
  // Elapsed time is read from the engine's double clock: in single precision a game clock
  // hours into a session moves in steps of milliseconds, and a lerp of exactly n frames would
  // end a frame early or late depending on rounding. A normalised time counts as past the end
  // only beyond that rounding.
  const double fStartTime = engine.time().time;
  const float fLerpLength = time;
  // The subtraction is done in double and only the small ratio is narrowed to float. With a start
  // of 7200.0, a clock at 7200.1 and a length of 0.2, the result is about 0.5.
  auto progress = [&] {
    return static_cast<float>((engine.time().time - fStartTime) / fLerpLength);
  };
  float fCurrLerp = progress();
  for (;;) {
    // This tests the value the action received on the previous pass, so the completion waits one
    // frame more. With a time of 1 and frames of 0.4 s the action gets the curve at 0, 0.4, 0.8
    // and 1.2, and the completion runs at 1.6 s without another action call.
    if (fCurrLerp > 1.0f + kEndTolerance) {
      if (completion) completion();
      co_return;
    }
    fCurrLerp = progress();
    lerpAction(shape.Evaluate(fCurrLerp));
    co_await NextFrame{};
  }
}

// --- waits -------------------------------------------------------------------------------------

AnimationHelper::Handle AnimationHelper::playAfterDelay(Component& script, float delay,
                                                        Completion completion) {
  assert(completion && "playAfterDelay needs a completion");
  if (delay > 0.001f) return script.StartRoutine(afterDelay(delay, std::move(completion)));
  // The completion runs inside this call, before the caller has the handle, so a caller must have
  // its state ready beforehand.
  completion();
  return {};
}

AnimationHelper::Routine AnimationHelper::afterDelay(float delay, Completion completion) {
  co_await WaitSeconds{delay};
  completion();
}

AnimationHelper::Handle AnimationHelper::playOnNextFrame(Component& script, Completion completion) {
  assert(completion && "playOnNextFrame needs a completion");
  // The completion is dropped here, not postponed, and no other host is tried, unlike lerpMe with
  // its fallback to the helper.
  if (!script.gameObject().activeInHierarchy()) return {};
  return script.StartRoutine(oneFrame(std::move(completion)));
}

AnimationHelper::Handle AnimationHelper::playAfterFrames(Component& script, std::int32_t frameCount,
                                                         Completion completion) {
  assert(completion && "playAfterFrames needs a completion");
  if (!script.gameObject().activeInHierarchy()) return {};
  return script.StartRoutine(waitForFrames(frameCount, std::move(completion)));
}

AnimationHelper::Routine AnimationHelper::oneFrame(Completion completion) {
  co_await NextFrame{};
  completion();
}

AnimationHelper::Routine AnimationHelper::waitForFrames(std::int32_t frameCount,
                                                        Completion completion) {
  // A count of 3 suspends three times and completes on the third frame after the start. With 0 or
  // a negative count the body is never entered.
  for (std::int32_t i = 0; i < frameCount; ++i) co_await NextFrame{};
  completion();
}

// --- particle effects --------------------------------------------------------------------------

void AnimationHelper::playThenDeactivate(kx::render::ParticleSystem& theSystem) {
  playThenDeactivate(theSystem, 0.0f);
}

void AnimationHelper::playThenDeactivate(kx::render::ParticleSystem& theSystem,
                                         float decativateDelay) {
  kx::engine::GameObject& object = theSystem.gameObject();
  object.SetActive(true);
  theSystem.Play(true);
  // The effect may be destroyed before it is due to be hidden.
  const kx::engine::Ref<kx::engine::GameObject> effect(object);
  // The helper hosts the wait because a routine ends when its host's object is deactivated, and
  // the effect may be hidden early by something else. A duration of 2 with a delay of 0.5 hides it
  // after 2.5 s.
  playAfterDelay(Instance(), theSystem.duration + decativateDelay, [effect] {
    if (kx::engine::GameObject* o = effect.get()) o->SetActive(false);
  });
}

float AnimationHelper::lerpNoClamp(float start, float end, float lerpValue) {
  // Values outside 0 to 1 extrapolate, which lets curves that pass 1 show their swing: from 10 to
  // 20 at 1.1 gives 21.
  return start + (end - start) * lerpValue;
}

kx::engine::Vec3 AnimationHelper::lerpNoClamp(const kx::engine::Vec3& start,
                                              const kx::engine::Vec3& end, float lerpValue) {
  return start + (end - start) * lerpValue;
}

}  // namespace Kestrix
