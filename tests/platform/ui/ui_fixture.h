// A canvas in an engine with a window of the reference size, and helpers that build boxes on
// it, for the UI tests.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace kx::ui::testing {

class UiScene {
 public:
  UiScene() {
    engine.input().SetScreenSize({1080.0f, 1920.0f});
    canvasObject = &engine.CreateObject("canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
  }

  // A fixed-size box centred at a reference point of its parent's rectangle (bottom-left
  // anchored, so `center` is in the parent's layout units).
  engine::GameObject& Box(const std::string& name, Vec2 center, Vec2 size,
                          engine::GameObject* parent = nullptr) {
    engine::GameObject& o = engine.CreateObject(name, parent ? parent : canvasObject);
    o.AddComponent<UIRect>().Place(Vec2(0.0f), center, size);
    return o;
  }
  UIButton& Button(const std::string& name, Vec2 center, Vec2 size,
                   engine::GameObject* parent = nullptr) {
    engine::GameObject& o = Box(name, center, size, parent);
    o.AddComponent<UIImage>();
    return o.AddComponent<UIButton>();
  }

  // Screen pixels of a reference point, for a window of the reference size (y flips).
  static Vec2 Screen(Vec2 reference) { return {reference.x, 1920.0f - reference.y}; }

  UIHit HitAt(Vec2 reference) {
    return tester.Test(engine, Screen(reference), engine.input().ScreenSize());
  }

  engine::Engine engine;
  engine::GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  HitTester tester;
};

}  // namespace kx::ui::testing
