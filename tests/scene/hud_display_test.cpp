// The HUD over the floor as the player sees it, looked at in regions of the frame.
#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "scene_display.h"
#include "ui/banner_text.h"

namespace kx::scene::testing_scene {
namespace {

using HudDisplay = SceneDisplayTest;

// The tips banner scrolls inside its strip a margin short of the screen's edges: while it
// scrolls, none of its letters is drawn at either edge of the screen.
TEST_F(HudDisplay, TheTipsBannerIsCutInsideItsStripWithAMargin) {
  if (!Ready()) return;
  StartGame();
  auto* banner = engine.FindObjectOfType<Kestrix::BannerText>();
  ASSERT_NE(banner, nullptr);
  ui::UIText& text = *banner->bannerText;
  const int edge = kWidth / 40;  // the outer 2.5 % of the screen on each side
  int atTheEdges = 0, inside = 0;
  for (int look = 0; look < 6; ++look) {
    Run(1.1);  // scrolled on
    const render::FrameImage shown = Draw();
    if (look == 0) Keep(shown, "banner");
    text.SetEnabled(false);
    const render::FrameImage hidden = Draw();
    text.SetEnabled(true);
    const PixelBox strip{0, kHeight - kHeight / 24, kWidth, kHeight};
    atTheEdges += Differing(shown, hidden, {0, strip.y0, edge, strip.y1}, 16) +
                  Differing(shown, hidden, {kWidth - edge, strip.y0, kWidth, strip.y1}, 16);
    inside += Differing(shown, hidden, {edge, strip.y0, kWidth - edge, strip.y1}, 16);
  }
  EXPECT_GT(inside, 200) << "the tip is drawn";
  EXPECT_EQ(atTheEdges, 0) << "letters drawn at the screen's edges";
}

}  // namespace
}  // namespace kx::scene::testing_scene
