#include "platform/ui/tap_router.h"

#include "platform/ui/scroll_view.h"

namespace kx::ui {

UISelectable* TapRouter::SelectableAt(Vec2 screenPoint) {
  const UIHit hit = tester_.Test(engine(), screenPoint, engine().input().ScreenSize());
  if (hit.openDropdown || !hit.selectable || !hit.selectable->IsInteractable()) return nullptr;
  return hit.selectable;
}

void TapRouter::ShowHeld(UISelectable* selectable) {
  UISelectable* shown = shownHeld_.get();
  if (shown == selectable) return;
  if (shown) shown->SetHeld(false);
  if (selectable) selectable->SetHeld(true);
  shownHeld_ = selectable;
}

void TapRouter::FollowPointer() {
  const engine::PointerState& pointer = engine().input().Pointer();
  const bool blocked = inputBlocked && inputBlocked();
  if (pointer.press != press_.press())
    press_.Press(pointer.press, blocked ? nullptr : SelectableAt(pointer.downPosition));
  bool down = pointer.down && !blocked;
  // A list being dragged shows none of its rows' buttons pressed.
  if (UISelectable* origin = press_.origin())
    if (UIScrollView* list = ScrollViewAbove(origin->gameObject()); list && list->IsDragging())
      down = false;
  // Only a press that began on a selectable needs the walk under the pointer.
  press_.Hover(down, down && press_.origin() ? SelectableAt(pointer.position) : nullptr);
  ShowHeld(press_.held());
}

void TapRouter::OnFrame() {
  FollowPointer();
  const std::vector<Vec2>& taps = engine().input().Taps();
  // Taps fed while these are handled (a bot reacting) wait for the next frame's router.
  const std::size_t count = taps.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A handler may have switched the router (or its object) off: the rest is not routed.
    if (!isActiveAndEnabled()) break;
    if (inputBlocked && inputBlocked()) break;
    const Vec2 point = taps[i];
    Route(point, engine().input().TapPress(i), engine().input().TapTravel(i));
  }
}

TapOutcome TapRouter::Route(Vec2 screenPoint, unsigned press, float travel) {
  lastPicked_.reset();
  const UIHit hit = tester_.Test(engine(), screenPoint, engine().input().ScreenSize());
  if (hit.taken() && hit.receiver && press != 0) {
    // The end of a drag through a list (or of the press that stopped its glide) presses
    // nothing under it.
    if (UIScrollView* list = ScrollViewAbove(hit.receiver->gameObject());
        list && list->SwallowsTap(press, travel, engine().input().ScreenSize()))
      return TapOutcome::UI;
  }
  if (hit.taken()) {
    if (hit.openDropdown || press_.MayClick(press, hit.selectable)) Deliver(hit);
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
