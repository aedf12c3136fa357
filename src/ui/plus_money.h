// PLusMoney: the "+$" popup that rises from each collected note.
//
// The game manager spawns it from its template at the note's landing point and calls
// UpdateText at once; the popup plays "Fly" (or "FlyGold" in gold time) and destroys its own
// object when that animation ends (OnEndAnim). The "x10" text is always filled in; the gold
// animation alone decides whether it is seen.
//
// Many notes landing in one slot at once (the robot hand, quick taps) would stack their
// popups into an unreadable heap: a popup that has only just started takes the amounts of the
// ones that follow (AddAmount) and the followers go, so one rising "+$" shows them all.
#pragma once

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/text_mesh.h"

namespace Kestrix {

class PLusMoney : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::render::TextMesh> textPlus;
  kx::engine::Ref<kx::render::TextMesh> textPlusGold;
  kx::engine::Ref<kx::anim::Animator> anim;  // states "Fly" and "FlyGold"

  // `amount` is the note's value before the gold-time multiplier.
  void UpdateText(float amount, bool isGold);
  // The end of the fly animation: the popup is done.
  void OnEndAnim();
  // Another note's amount joins this popup's (text only; the rise goes on).
  void AddAmount(float more);
  float amount() const { return _amount; }
  bool isGold() const { return _isGold; }

 protected:
  void OnDestroy() override;

 private:
  void writeAmount();

  kx::anim::Animator::ListenerId endListener_ = 0;
  float _amount = 0.0f;
  bool _isGold = false;
};

}  // namespace Kestrix
