// AnimationHelper: value interpolation over game time through easing curves, and short waits.
//
//   AnimationHelper::lerpMe(0.2f, [&](float v) { note.position = lerp(a, b, clamp01(v)); });
//   AnimationHelper::playAfterDelay(*this, 0.1f, [this] { StartGame(); });
//
// Everything here is a frame routine. lerpMe runs one on its `script` when that component is
// live, active and enabled, otherwise on the helper's own object (the scene singleton), so an
// interpolation goes on even when the object it moves is disabled. The delay and frame forms
// run on the component they are given, which must be active. A routine ends with its host's
// object being deactivated or its host being destroyed; its completion then never runs.
//
// Interpolation: the action is called at once with the curve at normalised time 0, then once
// per frame with the curve at (now - start) / time, until a call has gone past 1 (the curves
// clamp, callers clamp the value too); the completion runs the frame after that last call. A
// time of 0 (or less) calls the action with the curve at 1 and the completion, both at once.
// All times are scaled game time: a time scale of 0 holds every interpolation and wait.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/singleton_behavior.h"
#include "platform/anim/curve.h"
#include "platform/engine/engine.h"

namespace kx::render {
class ParticleSystem;
}

namespace Kestrix {

enum class AnimationCurveType : std::int32_t {
  linear = 0,
  easeInEaseOut = 1,
  easeIn = 2,
  easeOut = 3,
  ring = 4,
  bounce = 5,
  overshoot = 6,
};

class AnimationHelper : public SingletonBehavior<AnimationHelper> {
 public:
  static constexpr std::string_view kTypeName = "Kestrix.AnimationHelper";

  using Curve = kx::anim::Curve;
  using LerpAction = std::function<void(float)>;
  using Completion = std::function<void()>;
  using Handle = kx::engine::RoutineHandle;
  using Routine = kx::engine::Routine;
  using Component = kx::engine::Component;

  // The easing shapes, authored with the scene (these are their starting shapes).
  Curve linear;
  Curve easeInEaseOut;
  Curve easeIn;
  Curve easeOut;
  Curve bounce;
  Curve overshoot;
  Curve ring;

  AnimationHelper();

  // The curve of that name; any other value answers easeInEaseOut.
  const Curve& curveWithType(AnimationCurveType theType) const;

  // --- interpolation (answers the routine's handle) ---------------------------------------
  // On the helper, easeInEaseOut.
  static Handle lerpMe(float time, LerpAction lerpAction);
  static Handle lerpMe(float time, LerpAction lerpAction, Completion completion);
  // On `script` when it is live, active and enabled, else on the helper.
  // This form alone defaults to the linear curve.
  static Handle lerpMe(Component* script, float time, LerpAction lerpAction);
  static Handle lerpMe(Component* script, float time, LerpAction lerpAction, Completion completion);
  static Handle lerpMe(Component* script, float time, const Curve& shape, LerpAction lerpAction,
                       Completion completion);
  static Handle lerpMe(Component* script, float time, LerpAction lerpAction, Completion completion,
                       const Curve& shape);
  // The interpolation routine, not yet started. `completion` may be empty.
  static Routine doStandardLerp(float time, LerpAction lerpAction, Completion completion,
                                Curve shape);

  // --- waits ------------------------------------------------------------------------------
  // After `delay` seconds (on `script`); a delay of 0.001 s or less calls `completion` at once
  // and answers an empty handle.
  static Handle playAfterDelay(Component& script, float delay, Completion completion);
  static Routine afterDelay(float delay, Completion completion);
  // On the next frame, if `script`'s object is active; otherwise nothing at all (empty handle).
  static Handle playOnNextFrame(Component& script, Completion completion);
  // After `frameCount` frames (at once when 0 or less), if `script`'s object is active.
  static Handle playAfterFrames(Component& script, std::int32_t frameCount, Completion completion);
  static Routine oneFrame(Completion completion);
  static Routine waitForFrames(std::int32_t frameCount, Completion completion);

  // --- particle effects -------------------------------------------------------------------
  // Shows the effect's object, plays it with its child systems, and hides the object again
  // `decativateDelay` seconds after the effect's duration.
  static void playThenDeactivate(kx::render::ParticleSystem& theSystem);
  static void playThenDeactivate(kx::render::ParticleSystem& theSystem, float decativateDelay);

  // start + (end - start) * lerpValue, with lerpValue not clamped.
  static float lerpNoClamp(float start, float end, float lerpValue);
  static kx::engine::Vec3 lerpNoClamp(const kx::engine::Vec3& start, const kx::engine::Vec3& end,
                                      float lerpValue);

 protected:
  void OnCreate() override;

 private:
  static Component& hostFor(Component* script);
};

}  // namespace Kestrix
