// UIGroup: fades and switches input for its object's whole subtree (a dialog, a panel).
//
// Nested groups combine: alphas multiply, and a subtree is interactable (blocks taps) only if
// every group above it is. A subtree whose groups have `blocksRaycasts` off takes no taps at
// all: they go to what lies below. One that is fully faded out (alpha 0) and not interactable
// takes none either, so a hidden-by-fade panel never eats taps. A subtree that is visible
// but not interactable still swallows taps on its images; its buttons just do not click.
// A disabled group has no effect.
#pragma once

#include "platform/engine/engine.h"

namespace kx::ui {

class UIGroup final : public engine::Component {
 public:
  float alpha = 1.0f;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
};

// What the groups above an object (its own included) say about it, combined.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Combines one more group into the state (order does not matter).
  void Apply(const UIGroup& group);
  // Whether the subtree can take taps at all.
  bool TakesTaps() const { return blocksRaycasts && !(alpha <= 0.0f && !interactable); }
};

// The combined state of the enabled groups on `object` and its ancestors.
GroupState GroupStateOf(const engine::GameObject& object);

}  // namespace kx::ui
