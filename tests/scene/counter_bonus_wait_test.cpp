// The counter machine's bonus in the game scene: it never opens over a dialog, a page or the
// robot hand's sorting; bonuses wait for the bare floor and come one run at a time.
#include <gtest/gtest.h>

#include <functional>

#include "features/tab_controller.h"
#include "floor/counter_machine.h"
#include "platform/sdk/ad_network.h"
#include "scene_fixture.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"

namespace kx::scene::testing_scene {
namespace {

using Kestrix::DialogType;
using Kestrix::DollarType;

class CounterBonusWait : public SceneTest {
 protected:
  void SetUp() override {
    StartGame();
    ui().dialogManager->HideAllDialog();   // whatever the first start opened
    manager().playerData.currentMile = 1;  // the next goal, 1,000, stays out of reach
    Run(kFrame);
  }

 public:
  Kestrix::UIManager& ui() { return Kestrix::UIManager::Instance(); }
  Kestrix::CounterMachine& machine() { return *manager().machine; }
  bool Running() { return machine().gameObject().activeSelf(); }
  // Claims the running machine's bonus plainly and waits for the floor to play again.
  void ClaimRun() {
    auto& reward = *ui().GetDialogComponent<Kestrix::RewardDialog>(DialogType::Reward);
    for (int i = 0; i < 10 * 64 && !reward.IsShown(); ++i) Run(kFrame);
    ASSERT_TRUE(reward.IsShown());
    reward.PressClaimButton();
    for (int i = 0; i < 10 * 64 && Running(); ++i) Run(kFrame);
    ASSERT_FALSE(Running());
    // A plain claim may be followed by an interstitial advert and the shop's offer: the player
    // sits the one out and closes the other.
    Run(kFrame);
    if (sdk::Ads().Overlay()) sdk::Ads().SkipOverlay();
    ui().ShowDialog(false, DialogType::StarterPackOffer);
    Run(kFrame);
  }

 protected:
};

TEST_F(CounterBonusWait, ABatchFilledUnderADialogOrAPageWaitsForTheFloor) {
  struct Case {
    const char* over;
    std::function<void(CounterBonusWait&)> open, close;
  };
  const Case cases[] = {
      {"the missions",
       [](CounterBonusWait& t) { t.ui().ShowDialog(true, DialogType::ThreeDaysMission); },
       [](CounterBonusWait& t) { t.ui().ShowDialog(false, DialogType::ThreeDaysMission); }},
      {"the upgrade page",
       [](CounterBonusWait&) {
         CustomUtils::TabController::Instance().onTabButtonSelected(CustomUtils::TabType::UPGRADE);
       },
       [](CounterBonusWait&) {
         CustomUtils::TabController::Instance().onTabButtonSelected(CustomUtils::TabType::HOME);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    c.open(*this);
    Run(kFrame);
    manager().ShowCounterMachine({DollarType::USD, 1});
    manager().ShowCounterMachine({DollarType::USD, 1});
    Run(1.0);
    EXPECT_FALSE(Running()) << "nothing opens over " << c.over;
    ASSERT_EQ(manager().waitingBonuses().size(), 1u) << "two batches of one kind wait as one";
    EXPECT_EQ(manager().waitingBonuses()[0].amount, 40);
    c.close(*this);
    Run(2 * kFrame);
    EXPECT_TRUE(Running()) << "back on the floor";
    EXPECT_EQ(machine()._amount, 40);
    EXPECT_TRUE(manager().waitingBonuses().empty());
    ClaimRun();
  }
}

TEST_F(CounterBonusWait, KindsThatWaitComeOneRunAtATime) {
  ui().ShowDialog(true, DialogType::Settings);
  manager().ShowCounterMachine({DollarType::USD, 1});
  manager().ShowCounterMachine({DollarType::USD, 2});
  ui().ShowDialog(false, DialogType::Settings);
  Run(2 * kFrame);
  ASSERT_TRUE(Running());
  EXPECT_EQ(machine()._amount, 20);
  EXPECT_EQ(manager().waitingBonuses().size(), 1u) << "the second waits for the first";
  ClaimRun();
  Run(2 * kFrame);
  ASSERT_TRUE(Running()) << "the next kind, once the floor is bare again";
  EXPECT_EQ(machine()._amount, 40);
  ClaimRun();
}

TEST_F(CounterBonusWait, BatchesFilledWhileTheRobotHandSortsGatherIntoOneRun) {
  manager().playerData.robotNum = 1;
  manager().AutoSort();
  ASSERT_TRUE(manager().IsRobotTime);
  manager().ShowCounterMachine({DollarType::USD, 1});
  Run(1.0);
  manager().ShowCounterMachine({DollarType::USD, 2});
  Run(1.0);
  EXPECT_FALSE(Running()) << "the robot hand sorts on";
  ASSERT_EQ(manager().waitingBonuses().size(), 1u);
  EXPECT_EQ(manager().waitingBonuses()[0].amount, 60);
  for (int i = 0; i < 15 * 64 && !Running(); ++i) Run(kFrame);
  ASSERT_TRUE(Running()) << "once the robot hand stops";
  EXPECT_FALSE(manager().IsRobotTime);
  EXPECT_EQ(machine()._amount, 60);
  EXPECT_EQ(machine().plus->text, "BONUS \n +$60");
  const float before = manager().playerData.totalMoney;
  ClaimRun();
  EXPECT_GE(manager().playerData.totalMoney, before + 60.0f);
  EXPECT_TRUE(manager().waitingBonuses().empty());
}

}  // namespace
}  // namespace kx::scene::testing_scene
