// An object's own component lookups: a final type is recognised by the type it was added as,
// any other type through its class hierarchy, and a component on its way out is not found.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace kx::engine {
namespace {

struct Shape : Component {};
struct Square final : Shape {};
struct Circle final : Shape {};
struct Label final : Component {};

TEST(ComponentLookup, FinalTypesAreFoundExactlyAndBasesThroughTheHierarchy) {
  Engine engine;
  GameObject& object = engine.CreateObject("a");
  Circle& circle = object.AddComponent<Circle>();
  Label& label = object.AddComponent<Label>();

  EXPECT_EQ(object.GetComponent<Circle>(), &circle);
  EXPECT_EQ(object.GetComponent<const Circle>(), &circle);
  EXPECT_EQ(object.GetComponent<Label>(), &label);
  EXPECT_EQ(object.GetComponent<Square>(), nullptr) << "a sibling final type is not a match";
  EXPECT_EQ(object.GetComponent<Shape>(), &circle) << "a base finds its final subtype";

  const Component& asComponent = circle;
  EXPECT_EQ(asComponent.As<Circle>(), &circle);
  EXPECT_EQ(asComponent.As<Square>(), nullptr);
  EXPECT_EQ(asComponent.As<Shape>(), &circle);
}

// An interface beside Component: reached by a cross-cast, never through Component's hierarchy.
struct Tappable {
  virtual ~Tappable() = default;
};
struct Button final : Shape, Tappable {};

TEST(ComponentLookup, BaseAndInterfaceAnswersStayRightForEveryTypeAskedInTurn) {
  Engine engine;
  GameObject& object = engine.CreateObject("a");
  Circle& circle = object.AddComponent<Circle>();
  Label& label = object.AddComponent<Label>();
  Button& button = object.AddComponent<Button>();
  // Asked twice each, interleaved: the second answer comes from what the first one kept.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(label.As<Shape>(), nullptr);
    EXPECT_EQ(circle.As<Shape>(), &circle);
    EXPECT_EQ(button.As<Shape>(), &button);
    EXPECT_EQ(label.As<Tappable>(), nullptr);
    EXPECT_EQ(button.As<Tappable>(), static_cast<Tappable*>(&button));
    EXPECT_EQ(circle.As<Component>(), &circle);
  }
  // Another engine files its own types: its answers are its own.
  Engine other;
  Label& elsewhere = other.CreateObject("b").AddComponent<Label>();
  EXPECT_EQ(elsewhere.As<Shape>(), nullptr);
  EXPECT_NE(other.CreateObject("c").AddComponent<Circle>().As<Shape>(), nullptr);
}

TEST(ComponentLookup, AComponentBeingDestroyedIsNotFound) {
  Engine engine;
  GameObject& object = engine.CreateObject("a");
  Label& first = object.AddComponent<Label>();
  Label& second = object.AddComponent<Label>();
  engine.Destroy(first);
  EXPECT_EQ(object.GetComponent<Label>(), &second);
}

}  // namespace
}  // namespace kx::engine
