/*
 * Clicks real buttons and counts handler calls to check that a binding keeps at most one listener,
 * on its current button. Binding again replaces or moves that listener, and destroying the binding
 * removes it.
 */
#include "core/button_binding.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"

namespace Kestrix {
namespace {

TEST(ButtonBindingTest, BindsOnceMovesToAnotherButtonAndLeavesNothingBehind) {
  kx::engine::Engine engine;
  auto& a = engine.CreateObject("a").AddComponent<kx::ui::UIButton>();
  auto& b = engine.CreateObject("b").AddComponent<kx::ui::UIButton>();
  int clicks = 0;
  auto binding = std::make_unique<ButtonBinding>();
  binding->Bind(&a, [&] { ++clicks; });
  binding->Bind(&a, [&] { ++clicks; });  // again: still one listener
  // Two listeners would raise the count to 2 here.
  a.Click();
  EXPECT_EQ(clicks, 1);

  binding->Bind(&b, [&] { ++clicks; });
  // The old button must have gone quiet after the move, so the count stays at 1.
  a.Click();
  EXPECT_EQ(clicks, 1);
  b.Click();
  EXPECT_EQ(clicks, 2);

  binding.reset();  // the screen goes away; its handler must not stay on the button
  EXPECT_EQ(b.onClick.ListenerCount(), 0u);
}

TEST(ButtonBindingTest, FindsTheButtonOfAnObjectBelowIt) {
  kx::engine::Engine engine;
  auto& holder = engine.CreateObject("holder");
  auto& button = engine.CreateObject("button", &holder).AddComponent<kx::ui::UIButton>();
  int clicks = 0;
  ButtonBinding binding;
  binding.BindObject(&holder, [&] { ++clicks; });
  EXPECT_EQ(binding.button(), &button);
  button.Click();
  EXPECT_EQ(clicks, 1);
  // A null object releases the current button and binds nothing in its place.
  binding.BindObject(nullptr, [&] { ++clicks; });
  EXPECT_EQ(binding.button(), nullptr);
  EXPECT_EQ(button.onClick.ListenerCount(), 0u);
}

}  // namespace
}  // namespace Kestrix
