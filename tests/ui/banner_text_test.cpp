/*
 * Steps a scrolling text frame by frame and checks its position just before and just after it has
 * left by its own width.
 */
#include "ui/banner_text.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace Kestrix {
namespace {

TEST(BannerTextTest, ScrollsLeftAndStartsAgainOnceFullyOut) {
  kx::engine::Engine engine;
  auto& object = engine.CreateObject("banner");
  auto& rect = object.AddComponent<kx::ui::UIRect>();
  rect.anchoredPosition = {0.0f, 42.0f};
  auto& text = object.AddComponent<kx::ui::UIText>();
  text.text = "abcd";
  text.fontSize = 40.0f;
  auto& banner = object.AddComponent<BannerText>();
  banner.bannerText = &text;
  const float width = text.PreferredWidth();
  ASSERT_GT(width, 0.0f);

  // 200 units per second in frames of 1/64 s: 3.125 units a frame.
  const int framesOut = static_cast<int>(width / 3.125f) + 1;
  // With a width of 90, framesOut is 28 + 1 = 29: 28 steps reach -87.5, and the 29th would reach
  // -90.625, past the edge.
  for (int i = 0; i < framesOut - 1; ++i) engine.Step(1.0f / 64.0f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, -3.125f * static_cast<float>(framesOut - 1));
  EXPECT_FLOAT_EQ(banner._x, rect.anchoredPosition.x);

  engine.Step(1.0f / 64.0f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 0.0f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 42.0f);
  // The counter still holds the passed edge in the frame that puts the rect back to 0.
  EXPECT_LE(banner._x, -width);
}

}  // namespace
}  // namespace Kestrix
