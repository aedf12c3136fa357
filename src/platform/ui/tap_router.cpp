#include "platform/ui/tap_router.h"

namespace kx::ui {

void TapRouter::OnFrame() {
  const std::vector<Vec2>& taps = engine().input().Taps();
  // Taps fed while these are handled (a bot reacting) wait for the next frame's router.
  const std::size_t count = taps.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A handler may have switched the router (or its object) off: the rest is not routed.
    if (!isActiveAndEnabled()) break;
    if (inputBlocked && inputBlocked()) break;
    const Vec2 point = taps[i];
    Route(point);
  }
}

TapOutcome TapRouter::Route(Vec2 screenPoint) {
  lastPicked_.reset();
  const UIHit hit = tester_.Test(engine(), screenPoint, engine().input().ScreenSize());
  if (hit.taken()) {
    Deliver(hit);
    return TapOutcome::UI;
  }
  const render::Camera* camera = render::Camera::MainOf(engine());
  if (!camera || !picker) return TapOutcome::Nothing;
  engine::GameObject* picked = picker(camera->ScreenPointToRay(screenPoint), maxPickDistance);
  if (!picked || picked->IsDestroying() || !picked->activeInHierarchy()) return TapOutcome::Nothing;

  lastPicked_ = picked;
  // A handler may add components to the object or destroy some of them: walk a copy, and
  // skip any that went away meanwhile.
  scratch_.clear();
  for (const auto& c : picked->components()) scratch_.emplace_back(c.get());
  for (const engine::Ref<engine::Component>& ref : scratch_) {
    engine::Component* c = ref.get();
    if (c && !c->IsDestroying() && c->isActiveAndEnabled()) c->DeliverTap();
  }
  scratch_.clear();
  return TapOutcome::Object;
}

}  // namespace kx::ui
