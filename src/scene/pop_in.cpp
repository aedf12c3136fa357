/*
 * Gives an object a short scale clip, from 0.72 past full size to 1.06 and back to 1, and replays
 * it whenever the component is enabled.
 */
#include "scene/pop_in.h"

namespace kx::scene {

PopIn& PopIn::AddTo(engine::GameObject& object) {
  auto* animator = object.GetComponent<anim::Animator>();
  if (!animator) animator = &object.AddComponent<anim::Animator>();
  // A small overshoot, then rest: the panel lands rather than slides.
  const anim::Curve curve{{0.0f, 0.72f, 0.0f, 0.0f},
                          {kSeconds * 0.65f, 1.06f, 0.0f, 0.0f},
                          {kSeconds, 1.0f, 0.0f, 0.0f}};
  anim::Clip clip(kState, kSeconds, false);
  clip.Track(anim::ClipProperty::ScaleX, curve).Track(anim::ClipProperty::ScaleY, curve);
  animator->AddState(kState, anim::MakeClip(std::move(clip)));
  // A default state chosen earlier is kept; PopIn becomes the default where none was set.
  if (animator->defaultState.empty()) animator->defaultState = kState;
  auto& pop = object.AddComponent<PopIn>();
  pop.animator = animator;
  return pop;
}

void PopIn::OnEnable() {
  if (anim::Animator* a = animator.get()) a->Play(kState);
}

}  // namespace kx::scene
