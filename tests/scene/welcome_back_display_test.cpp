// The welcome-back offer as the player sees it over the floor: the panel, the sum and both
// buttons drawn; a click on COLLECT closes it.
#include <gtest/gtest.h>

#include "app/bot_targets.h"
#include "platform/ui/button.h"
#include "scene_display.h"
#include "ui/welcome_back_dialog.h"

namespace kx::scene::testing_scene {
namespace {

using WelcomeBackDisplay = SceneDisplayTest;

TEST_F(WelcomeBackDisplay, TheOfferShowsTheSumAndItsButtonsOverTheFloor) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  const render::FrameImage floor = Draw();
  auto* dialog = engine.FindObjectOfType<Kestrix::WelcomeBackDialog>(true);
  ASSERT_NE(dialog, nullptr);
  bool answered = false;
  dialog->Offer({7800.0, 7200.0, 12500.0f}, [&](float, bool) { answered = true; });
  Run(0.6);  // sprung in
  const render::FrameImage offer = Draw();
  Keep(offer, "welcome_back");
  const PixelBox all{0, 0, kWidth, kHeight};
  EXPECT_GT(Differing(floor, offer, all, 30), all.area() / 2) << "the offer is seen";
  EXPECT_EQ(dialog->amountText->text, "$12.50K");
  EXPECT_EQ(dialog->awayText->text, "Your wallet kept throwing notes for 2 h 10 min");

  // A click where the player sees COLLECT.
  ui::HitTester tester;
  auto* collect = dialog->collectButton->GetComponentInChildren<ui::UIButton>(true);
  ASSERT_NE(collect, nullptr);
  const std::optional<engine::Vec2> point = app::ButtonTapPoint(engine, *collect, tester);
  ASSERT_TRUE(point) << "COLLECT is on top and takes the click";
  engine.input().TapAt(*point);
  Run(0.3);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_GT(Differing(offer, Draw(), all, 30), all.area() / 2) << "the floor is back";
}

}  // namespace
}  // namespace kx::scene::testing_scene
