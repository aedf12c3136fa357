// PopIn: springs its object into place each time it is shown (a dialog's panel at every
// opening, not only the first), by playing the "PopIn" state of the animator beside it.
// Private to the scene.
#pragma once

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"

namespace kx::scene {

class PopIn : public engine::Component {
 public:
  static constexpr const char* kState = "PopIn";
  static constexpr float kSeconds = 0.22f;

  // Adds the state and a PopIn to `object`, which must carry an animator (made if missing).
  static PopIn& AddTo(engine::GameObject& object);

  engine::Ref<anim::Animator> animator;

 protected:
  void OnEnable() override;
};

}  // namespace kx::scene
