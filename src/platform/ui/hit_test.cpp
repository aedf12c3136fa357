#include "platform/ui/hit_test.h"

#include <algorithm>

#include "platform/ui/group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"

namespace kx::ui {
namespace {

// Whether a component on an object takes taps on the object's rectangle.
bool TakesTaps(const engine::Component& c) {
  if (!c.enabled() || c.IsDestroying()) return false;
  if (const auto* image = c.As<UIImage>()) return image->raycastTarget;
  if (const auto* text = c.As<UIText>()) return text->raycastTarget;
  return c.As<UISelectable>() != nullptr;
}

// The enabled selectable that handles a tap on `object`: on it or above it, up to `root`.
UISelectable* HandlerFor(const engine::GameObject& object, const engine::GameObject& root) {
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* selectable = dynamic_cast<UISelectable*>(c.get());
      if (selectable && selectable->enabled() && !selectable->IsDestroying()) return selectable;
    }
    if (o == &root) break;
  }
  return nullptr;
}

// Applies the enabled groups on one object.
void ApplyGroups(const engine::GameObject& object, GroupState& state) {
  for (const auto& c : object.components()) {
    const auto* group = c->As<UIGroup>();
    if (group && group->enabled() && !group->IsDestroying()) state.Apply(*group);
  }
}

struct Walk {
  Vec2 point;
  const engine::GameObject* root;
  UIHit* hit;

  // Reverse draw order: the last child's subtree first, the object itself last.
  bool Visit(const engine::GameObject& object, const detail::Frame& frame, GroupState groups) {
    if (!object.activeInHierarchy() || object.IsDestroying()) return false;
    // Another canvas inside this one is a layer of its own, searched on its own turn.
    if (&object != root && object.GetComponent<Canvas>()) return false;
    ApplyGroups(object, groups);
    if (!groups.TakesTaps()) return false;
    // What a mask cuts off is not there to tap.
    if (const auto* mask = object.GetComponent<UIRectMask>();
        mask && mask->enabled() && !frame.World().Contains(point))
      return false;
    const auto& children = object.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (Visit(**it, detail::ChildFrame(frame, **it), groups)) return true;
    }
    if (&object == root) return false;  // the canvas itself is not a widget
    engine::Component* receiver = nullptr;
    for (const auto& c : object.components()) {
      if (TakesTaps(*c)) {
        receiver = c.get();
        break;
      }
    }
    if (!receiver || !frame.World().Contains(point)) return false;
    hit->receiver = receiver;
    hit->selectable = HandlerFor(object, *root);
    return true;
  }
};

}  // namespace

void CanvasesTopFirst(const engine::Engine& engine, std::vector<Canvas*>& out) {
  // Into `out` itself: a caller that keeps its vector walks without allocating.
  engine.FindObjectsOfType(out);
  std::erase_if(out, [](const Canvas* canvas) { return !canvas->isActiveAndEnabled(); });
  // Later canvases lie on top of earlier ones with the same order.
  std::reverse(out.begin(), out.end());
  // A stable insertion sort: a handful of canvases, and no buffer to allocate (stable_sort
  // takes one on every call).
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j - 1]->sortOrder < out[j]->sortOrder; --j)
      std::swap(out[j - 1], out[j]);
}

UIHit HitTester::Test(const engine::Engine& engine, Vec2 screenPoint, Vec2 screenSize) {
  UIHit hit;
  // An open drop-down list lies over everything and takes every tap.
  engine.FindObjectsOfType(dropdowns_);
  for (UIDropdown* dropdown : dropdowns_) {
    if (!dropdown->IsExpanded() || !dropdown->isActiveAndEnabled()) continue;
    Canvas* canvas = dropdown->gameObject().GetComponentInParent<Canvas>();
    const Vec2 reference =
        canvas ? canvas->FitTo(screenSize).ScreenToReference(screenPoint) : screenPoint;
    hit.openDropdown = dropdown;
    hit.dropdownItem = dropdown->ItemAt(reference);
    hit.canvas = canvas;
    hit.referencePoint = reference;
    return hit;
  }

  CanvasesTopFirst(engine, canvases_);
  for (Canvas* canvas : canvases_) {
    const render::ScreenFit fit = canvas->FitTo(screenSize);
    const Vec2 reference = fit.ScreenToReference(screenPoint);
    // The bars beside a letterboxed canvas belong to the 3D scene, not to the UI.
    if (!fit.OnCanvas(reference)) continue;
    const engine::GameObject& root = canvas->gameObject();
    GroupState groups;
    // Groups above a nested canvas still act on it.
    if (root.parent()) groups = GroupStateOf(*root.parent());
    Walk walk{reference, &root, &hit};
    if (walk.Visit(root, detail::RootFrame(canvas->RootRect()), groups)) {
      hit.canvas = canvas;
      hit.referencePoint = reference;
      return hit;
    }
  }
  return hit;
}

bool Deliver(const UIHit& hit) {
  if (hit.openDropdown) {
    if (!hit.openDropdown->SelectItem(hit.dropdownItem)) hit.openDropdown->Hide();
    return true;
  }
  if (hit.selectable) hit.selectable->Tap();
  return hit.taken();
}

}  // namespace kx::ui
