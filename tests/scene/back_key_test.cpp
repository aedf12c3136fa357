// The back key (Escape) in the game scene: it closes the top dialog as its own cancel button
// would, leaves an offer that cannot be declined, and on the floor asks before quitting.
#include <gtest/gtest.h>

#include "floor/floor_screens.h"
#include "scene_fixture.h"
#include "ui/back_key.h"
#include "ui/gameplay_view.h"
#include "ui/noti_dialog.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"

namespace kx::scene::testing_scene {
namespace {

using Kestrix::DialogType;

class BackKeyTest : public SceneTest {
 protected:
  void Back() {
    engine.input().PressKey(engine::Key::Escape);
    engine.Step(kFrame);
    Run(0.1);
  }
  Kestrix::UIManager& ui() { return Kestrix::UIManager::Instance(); }
  Kestrix::RewardDialog& reward() {
    return *ui().GetDialogComponent<Kestrix::RewardDialog>(DialogType::Reward);
  }
  Kestrix::NotificationDialog& noti() {
    return *ui().GetDialogComponent<Kestrix::NotificationDialog>(DialogType::Noti);
  }
  Kestrix::QuitConfirm& confirm() { return *engine.FindObjectOfType<Kestrix::QuitConfirm>(true); }
};

TEST_F(BackKeyTest, ClosesTheTopDialogFirstThenAsksBeforeQuitting) {
  StartGame();
  manager().playerData.robotNum = 0;
  manager().gameplayView->PressRobot();  // the booster offer: it can be declined
  Run(0.1);
  ASSERT_TRUE(reward().IsShown());
  Kestrix::floor_screens::ShowNotification("ALERT", "over the offer");
  Run(0.1);
  ASSERT_TRUE(noti().IsShown());

  Back();
  EXPECT_FALSE(noti().IsShown()) << "the top dialog closes first";
  EXPECT_TRUE(reward().IsShown());
  Back();
  EXPECT_FALSE(reward().IsShown()) << "declined, as by its no-thanks button";
  EXPECT_EQ(manager().playerData.robotNum, 0);
  EXPECT_FALSE(confirm().IsAsking());

  Back();
  EXPECT_TRUE(confirm().IsAsking()) << "on the floor it asks before quitting";
  Back();
  EXPECT_FALSE(confirm().IsAsking()) << "asked again, it keeps playing";
  EXPECT_FALSE(engine.QuitRequested());

  Back();
  ASSERT_TRUE(confirm().IsAsking());
  ASSERT_TRUE(confirm().quitButton->Click());
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(BackKeyTest, AnOfferThatCannotBeDeclinedStays) {
  StartGame();
  ASSERT_TRUE(Kestrix::floor_screens::OfferCounterBonus(20, [](int) {}));
  Run(0.1);
  ASSERT_TRUE(reward().IsShown());
  Back();
  EXPECT_TRUE(reward().IsShown());
  EXPECT_FALSE(confirm().IsAsking());
}

}  // namespace
}  // namespace kx::scene::testing_scene
