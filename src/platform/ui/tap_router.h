// TapRouter: hands every tap of the frame to the UI first, else to the 3D object under it.
//
// Place one on an object of the scene. Each frame, for every tap in engine.input().Taps(), in
// order:
//   1. the UI: when a widget takes the tap (hit_test.h) it is delivered there and goes no
//      further (a button under it clicks; a blocking image swallows it);
//   2. otherwise a ray from the main camera (Camera::Main) through the point is handed to
//      `picker`, which answers the nearest object hit (through the physics world's ray pick,
//      wired by the scene); every enabled component of that object gets DeliverTap(), in the
//      order they were added. No camera or no picker: the tap goes nowhere.
// Delivery happens during the router's frame hook, so handlers run inside that frame.
//
// Pressing: before the taps, the router follows the pointer (Input::Pointer) with a
// PressTracker (press_tracker.h): the interactable selectable a press began on shows held
// (UISelectable::isHeld) while the pointer stays down over it. A tap that ends a press acts
// on a selectable only if the press began on it (dragged onto a button, nothing clicks; the
// tap is swallowed). Taps of no press (bots, tests) route exactly as described above. While
// `inputBlocked` answers true no press shows held. A press that drags a scroll view
// (scroll_view.h) shows nothing held and, released, presses nothing.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/press_tracker.h"

namespace kx::ui {

// The object hit first along `ray` within `maxDistance` units, or nullptr.
using RayPicker = std::function<engine::GameObject*(const render::Ray& ray, float maxDistance)>;

enum class TapOutcome {
  Nothing,  // no widget took it and nothing was picked
  UI,       // a widget took it (clicked or swallowed)
  Object,   // delivered to a picked object
};

class TapRouter : public engine::Component {
 public:
  RayPicker picker;
  // While it answers true (a full-screen advert is up), every tap is swallowed: nothing under
  // the overlay can be tapped.
  std::function<bool()> inputBlocked;
  float maxPickDistance = 1000.0f;  // units from the camera's near plane

  // Routes one tap at a screen point (window pixels, top-left origin) at once; `press` is the
  // pointer press it ended (Input::TapPress), 0 for none, and `travel` how far that press
  // strayed (Input::TapTravel): the end of a drag through a scroll view presses nothing.
  TapOutcome Route(Vec2 screenPoint, unsigned press = 0, float travel = 0.0f);
  // The object the last routed tap was delivered to (nullptr when it went to the UI or to
  // nothing); for tests and the bot's log.
  engine::GameObject* lastPicked() const { return lastPicked_.get(); }

 protected:
  void OnCreate() override { scratch_.reserve(8); }
  void OnFrame() override;
  void OnDisable() override {
    ShowHeld(nullptr);
    press_.Cancel();
  }

 private:
  void FollowPointer();
  // The interactable selectable a tap at `screenPoint` would act on, or nullptr.
  UISelectable* SelectableAt(Vec2 screenPoint);
  void ShowHeld(UISelectable* selectable);

  HitTester tester_;
  PressTracker press_;
  engine::Ref<UISelectable> shownHeld_;
  std::vector<engine::Ref<engine::Component>> scratch_;  // the picked object's components
  engine::Ref<engine::GameObject> lastPicked_;
};

}  // namespace kx::ui
