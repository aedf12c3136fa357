// The other games' overlay in the built scene, used through taps as the player and the bot
// use it: the HUD button opens it over the floor, the poster opens the shown game's page and
// closes it, the close button only closes it.
#include <gtest/gtest.h>

#include "app/bot_targets.h"
#include "online/cross_promotion.h"
#include "online/global_config.h"
#include "platform/device/url_opener.h"
#include "platform/ui/button.h"
#include "scene_fixture.h"
#include "ui/banner_text.h"

namespace kx::scene::testing_scene {
namespace {

class CrossPromotionScene : public SceneTest {
 protected:
  CrossPromotionScene() {
    device::SetUrlOpening(device::UrlOpening::LogOnly);
    device::ClearOpenedUrls();
  }
  ~CrossPromotionScene() override { device::ClearOpenedUrls(); }

  VantorGamePackage::CrossPromotion& promotion() {
    return *engine.FindObjectOfType<VantorGamePackage::CrossPromotion>(true);
  }
  ui::UIButton& hudButton() {
    return *engine.FindObject("CrossPromoteButton", true)->GetComponent<ui::UIButton>();
  }
  // Taps where the player sees the button; false when a tap there would not reach it.
  bool Tap(ui::UIButton& button) {
    const std::optional<engine::Vec2> point = app::ButtonTapPoint(engine, button, tester_);
    if (!point) return false;
    engine.input().TapAt(*point);
    engine.Step(kFrame);
    return true;
  }

  ui::HitTester tester_;
};

TEST_F(CrossPromotionScene, TheHudButtonOpensTheOverlayAndThePosterOpensTheShownGamesPage) {
  StartGame();
  const CrossPromoteTable& table = GlobalConfig::Table();
  ASSERT_EQ(table.ListCrossPromoteGameId.size(), 3u) << "the shipped table";
  for (int round = 0; round < 6; ++round) {
    ASSERT_TRUE(Tap(hudButton())) << round;
    ASSERT_TRUE(promotion().IsShown());
    const VantorGamePackage::PromoteGameItem shown = promotion().selectedItem;
    EXPECT_NE(shown.game_id, promotion().currentGameName) << "only the other games";
    EXPECT_EQ(promotion().adsImage->sprite, GlobalConfig::PictureName(shown.game_id));
    EXPECT_FALSE(app::ButtonTapPoint(engine, hudButton(), tester_)) << "the overlay covers the HUD";

    device::ClearOpenedUrls();
    ASSERT_TRUE(Tap(*promotion().adsButton));
    EXPECT_FALSE(promotion().IsShown());
    EXPECT_EQ(device::OpenedUrls(), std::vector<std::string>{shown.store_url});
  }
}

TEST_F(CrossPromotionScene, TheCloseButtonClosesWithoutOpeningAnything) {
  StartGame();
  ASSERT_TRUE(Tap(hudButton()));
  ASSERT_TRUE(promotion().IsShown());
  ASSERT_TRUE(Tap(*promotion().closeButton));
  EXPECT_FALSE(promotion().IsShown());
  EXPECT_TRUE(device::OpenedUrls().empty());
  EXPECT_TRUE(app::ButtonTapPoint(engine, hudButton(), tester_)) << "the HUD is back";
}

TEST_F(CrossPromotionScene, TheTipsStripShowsTheAuthoredTipsInTurn) {
  StartGame();
  auto* tips = engine.FindObjectOfType<Kestrix::BannerText>(true);
  ASSERT_NE(tips, nullptr);
  ASSERT_TRUE(tips->bannerText);
  EXPECT_NE(tips->bannerText->text.find(' '), std::string::npos);
  const std::string first = tips->bannerText->text;
  bool changed = false;
  for (int i = 0; i < 6 && !changed; ++i) {
    Run(10.0);
    changed = tips->bannerText->text != first;
  }
  EXPECT_TRUE(changed) << "a new tip every ten seconds (the same may come twice)";
}

}  // namespace
}  // namespace kx::scene::testing_scene
