// PressTracker: the pointer held down on a selectable, as a plain state machine the tap
// router drives once a frame (tested without a scene walk).
//
//   Press(n, s)   press n of the pointer began over selectable s (nullptr: over nothing that
//                 acts; the router passes only interactable ones)
//   Hover(d, s)   the pointer now: down or not, over s
//   held()        the selectable shown pressed: the press's own, while the pointer is down
//                 and still over it (dragged off it shows normal; dragged back, pressed)
//   MayClick(n, s) whether a tap ending press n may act on selectable s: yes for taps of no
//                 press (0: bots, tests) and of presses this tracker did not see; otherwise
//                 only on the selectable the press began on (a press dragged onto a button
//                 from elsewhere does not click it).
#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/selectable.h"

namespace kx::ui {

class PressTracker {
 public:
  void Press(unsigned press, UISelectable* under) {
    press_ = press;
    origin_ = under;
  }
  void Hover(bool down, UISelectable* under) {
    UISelectable* origin = origin_.get();
    held_ = down && origin && under == origin ? origin : nullptr;
  }
  // Forgets the press (the router switched off): nothing shows held.
  void Cancel() {
    origin_.reset();
    held_.reset();
  }

  unsigned press() const { return press_; }
  UISelectable* origin() const { return origin_.get(); }
  UISelectable* held() const { return held_.get(); }
  bool MayClick(unsigned press, const UISelectable* target) const {
    if (press == 0 || press != press_ || !target) return true;
    return target == origin_.get();
  }

 private:
  unsigned press_ = 0;
  engine::Ref<UISelectable> origin_;
  engine::Ref<UISelectable> held_;
};

}  // namespace kx::ui
