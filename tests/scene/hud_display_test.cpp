// The HUD over the floor as the player sees it, looked at in regions of the frame.
#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "scene_display.h"
#include "floor/floor_screens.h"
#include "ui/banner_text.h"
#include "ui/giftbox_dialog.h"
#include "ui/ui_manager.h"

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

// Claimed, the gift box's lid comes off: the lid drawn is the open one, floating above the
// box, and the closed lid is gone.
TEST_F(HudDisplay, TheGiftBoxLidComesOffWhenItOpens) {
  if (!Ready()) return;
  StartGame();
  Kestrix::floor_screens::OpenGiftbox({{2, Kestrix::RewardType::ROBOT}}, [] {});
  Run(1.8);  // slid in, waiting for the claim
  engine::GameObject* lid = engine.FindObject("Lid");
  engine::GameObject* open = engine.FindObject("LidOpen");
  ASSERT_NE(lid, nullptr);
  ASSERT_NE(open, nullptr);
  const render::FrameImage closed = Draw();
  Keep(closed, "gift_closed");
  lid->SetActive(false);
  const render::FrameImage closedWithoutLid = Draw();
  lid->SetActive(true);

  auto* box = Kestrix::UIManager::Instance().GetDialogComponent<Kestrix::GiftBoxDialog>(
      Kestrix::DialogType::Giftbox);
  box->PressClaimButton();
  Run(0.3);
  const render::FrameImage opened = Draw();
  Keep(opened, "gift_open");
  open->SetActive(false);
  const render::FrameImage withoutOpenLid = Draw();
  open->SetActive(true);
  lid->SetActive(false);
  const render::FrameImage withoutClosedLid = Draw();
  lid->SetActive(true);

  const PixelBox all{0, 0, kWidth, kHeight};
  EXPECT_GT(Differing(opened, withoutOpenLid, all, 16), 300) << "the open lid is drawn";
  EXPECT_EQ(Differing(opened, withoutClosedLid, all, 16), 0) << "the closed lid is gone";
  // Part of the open lid lies above the closed lid's bow, the top of the closed gift.
  int topOfClosedGift = kHeight, topOfOpenLid = kHeight;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (Differing(closed, closedWithoutLid, {x, y, x + 1, y + 1}, 16) > 0)
        topOfClosedGift = std::min(topOfClosedGift, y);
      if (Differing(opened, withoutOpenLid, {x, y, x + 1, y + 1}, 16) > 0)
        topOfOpenLid = std::min(topOfOpenLid, y);
    }
  EXPECT_LT(topOfOpenLid + 5, topOfClosedGift) << "the lid rises off the box";
}

}  // namespace
}  // namespace kx::scene::testing_scene
