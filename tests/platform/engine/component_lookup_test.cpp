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
