// Tweens: short procedural motions of an object's transform, run in scaled game time.
//
// The first tween on an object adds a TweenRunner component to it; the runner advances that
// object's tweens in its frame update, so they pause while the object is inactive, stretch with
// the time scale, and vanish with the object. Nothing else needs to be set up.
//
// Punch-scale: the scale is pushed out by the amplitude and swings back and forth around the
// scale it had, each swing smaller, landing exactly on that scale when the time is up. A new
// punch on an object that is still punching takes over the running one and keeps its resting
// scale, so rapid punches (a button clicked again and again) never make an object drift.
#pragma once

#include <optional>

#include "platform/engine/engine.h"

namespace kx::anim {

struct PunchScaleTween {
  engine::Vec3 restScale{1.0f};  // the scale it returns to
  engine::Vec3 amount{0.0f};     // added to restScale at the first peak
  float duration = 0.0f;         // seconds of game time
  float elapsed = 0.0f;          // seconds of game time
  int swings = 10;               // half oscillations over the duration
};

// The swing of a punch at normalised time u in [0, 1]: +1 at the first peak, 0 at both ends,
// alternating in sign with linearly shrinking peaks.
float PunchOffset(float u, int swings);

// Punches `target`'s local scale by `amount` over `seconds` of game time. `swings` (at least
// one) counts the half oscillations. A duration of 0 or less does nothing.
void PunchScale(engine::GameObject& target, const engine::Vec3& amount, float seconds,
                int swings = 10);
// Stops every tween of `target` where it is now (the scale stays as the tween left it).
void StopTweens(engine::GameObject& target);
// Whether `target` has a tween running.
bool IsTweening(const engine::GameObject& target);

// Runs the tweens of its own object; added by the functions above.
class TweenRunner : public engine::Component {
 public:
  void StartPunchScale(const engine::Vec3& amount, float seconds, int swings);
  void StopAll() { punch_.reset(); }
  bool running() const { return punch_.has_value(); }

 protected:
  void OnFrame() override;

 private:
  std::optional<PunchScaleTween> punch_;
};

}  // namespace kx::anim
