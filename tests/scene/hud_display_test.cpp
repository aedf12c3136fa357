// The HUD over the floor as the player sees it, looked at in regions of the frame.
#include <gtest/gtest.h>

#include "floor/floor_screens.h"
#include "platform/ui/text.h"
#include "scene/splash_view.h"
#include "scene_display.h"
#include "ui/back_key.h"
#include "ui/banner_text.h"
#include "ui/gameplay_view.h"
#include "ui/giftbox_dialog.h"
#include "ui/ui_manager.h"

namespace kx::scene::testing_scene {
namespace {

using HudDisplay = SceneDisplayTest;

// The start shows the splash over the whole screen until the record is in and the floor has
// started with it; then the floor appears whole, the HUD's figures filled in.
TEST_F(HudDisplay, TheStartShowsTheSplashUntilTheFloorIsReadyThenTheWholeFloor) {
  if (!Ready()) return;
  auto* splash = engine.FindObjectOfType<SplashView>(true);
  ASSERT_NE(splash, nullptr);
  const Rgb ground{10, 61, 41};  // the splash's plain ground
  const auto groundShare = [&](const render::FrameImage& frame) {
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb p = At(frame, x, y);
        count += std::abs(p.r - ground.r) <= 6 && std::abs(p.g - ground.g) <= 6 &&
                 std::abs(p.b - ground.b) <= 6;
      }
    return static_cast<double>(count) / (kWidth * kHeight);
  };
  for (const double at : {0.05, 1.0, 2.4}) {
    Run(at - engine.time().time);
    SCOPED_TRACE(at);
    const render::FrameImage early = Draw();
    if (at == 1.0) Keep(early, "splash");
    EXPECT_FALSE(manager().IsRecordLoaded());
    EXPECT_GT(groundShare(early), 0.8) << "the splash covers the empty floor";
  }
  Run(3.2 - engine.time().time);
  EXPECT_FALSE(splash->Showing());
  const render::FrameImage floor = Draw();
  Keep(floor, "after_splash");
  EXPECT_LT(groundShare(floor), 0.05) << "the floor, whole";
  EXPECT_FALSE(manager().gameplayView->currentMoneyText->text.empty());
}

// Escape on the floor asks before quitting, over the floor; the booster offer says what its
// advert gives.
TEST_F(HudDisplay, TheQuitQuestionAndTheBoosterOfferAreShownOverTheFloor) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  const render::FrameImage floor = Draw();
  // Each opens over a darkened floor: most of the screen changes.
  const PixelBox all{0, 0, kWidth, kHeight};
  engine.input().PressKey(engine::Key::Escape);
  Run(0.5);
  auto* confirm = engine.FindObjectOfType<Kestrix::QuitConfirm>(true);
  ASSERT_TRUE(confirm && confirm->IsAsking());
  const render::FrameImage asking = Draw();
  Keep(asking, "quit_confirm");
  EXPECT_GT(Differing(floor, asking, all, 30), all.area() / 2) << "the question is seen";
  confirm->PressStay();
  Run(0.2);

  manager().playerData.robotNum = 0;
  manager().gameplayView->PressRobot();
  Run(0.5);
  const render::FrameImage offer = Draw();
  Keep(offer, "booster_offer");
  EXPECT_GT(Differing(floor, offer, all, 30), all.area() / 2) << "the offer is seen";
}

// The tips banner scrolls inside its strip a margin short of the screen's edges: while it
// scrolls, none of its letters is drawn at either edge of the screen.
TEST_F(HudDisplay, TheTipsBannerIsCutInsideItsStripWithAMargin) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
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
    // Only the tip differs between the two frames, so a band over the bottom of the screen
    // finds it wherever the strip sits above the tab bar.
    const PixelBox strip{0, kHeight - kHeight / 4, kWidth, kHeight};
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
  StartGameAndSeeTheFloor();
  Kestrix::floor_screens::OpenGiftbox(
      {{2, Kestrix::RewardType::ROBOT}}, [] {}, [] {});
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
