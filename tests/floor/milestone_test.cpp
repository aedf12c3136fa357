/*
 * Follows the player from a cash goal to its reward: reaching the goal pauses the floor and opens
 * the gift box, and claiming pays out, moves on to the next goal and resumes play. Floor tests
 * either raise totalMoney during play or load a record whose total is already at the goal or close
 * to it. The ladder tests use plain lists and check that goals past the authored entries keep
 * doubling, even beyond 32 bits. The game extends the configured list in place, so floor tests
 * rely on the fixture installing a new configuration each time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "floor/milestone_ladder.h"
#include "floor_world.h"

namespace Kestrix::floor_test {
namespace {

class Milestones : public FloorWorld {
 protected:
  // The box must be open already. The three seconds let it close and pay out, and the floor is
  // running again for part of that time.
  void Claim() {
    giftbox->PressClaimButton();
    Run(3.0);
  }
  // Counts only notes still in the wallet's list; tapped notes have left it. Each entry is
  // dereferenced, so none may refer to a destroyed note.
  int Spawned(std::string_view name) {
    return static_cast<int>(
        std::count_if(wallet->listDollars.begin(), wallet->listDollars.end(),
                      [&](const auto& d) { return d->gameObject().name() == name; }));
  }
};

TEST_F(Milestones, ReachingTheGoalPausesTheFloorAndOpensTheGiftBox) {
  StartFloor();
  player().totalMoney = 99.0f;
  // 99 + 1 lands exactly on the first goal of 100, which counts as reached.
  manager->CollectMoney({DollarType::USD, 1}, Vec3(0.0f));
  EXPECT_EQ(manager->CurrentState, GameState::PAUSE);
  EXPECT_TRUE(giftbox->IsShown());
  ASSERT_EQ(giftbox->listRewardData.size(), 1u) << "two robots and no gold time";
  EXPECT_EQ(giftbox->listRewardData[0].rewardType, RewardType::ROBOT);
  EXPECT_EQ(giftbox->listRewardData[0].rewardNum, 2);
  EXPECT_TRUE(hud->giftAnim->IsInState("Reward"));

  const std::size_t before = wallet->listDollars.size();
  Run(2.0);
  EXPECT_EQ(wallet->listDollars.size(), before) << "no notes while the box is shown";
}

TEST_F(Milestones, CollectingTheBoxAdvancesUnlocksTheCurrencyAndResumes) {
  StartFloor();
  player().totalMoney = 100.0f;
  // Setting the field alone triggers nothing, so the check is called by hand.
  manager->CheckMoneySlider();
  Claim();

  EXPECT_FALSE(giftbox->IsShown());
  EXPECT_EQ(player().currentMile, 1);
  EXPECT_EQ(player().robotNum, 2);
  ASSERT_TRUE(player().IsOwnCurrency(DollarType::JPY));
  EXPECT_EQ(player().GetCurrencyBaseValue(DollarType::JPY), 10);
  EXPECT_EQ(slotOf(DollarType::JPY).CurrentState, SlotState::OPEN);
  EXPECT_EQ(slotOf(DollarType::JPY).slotText->text, "Y10");
  EXPECT_EQ(manager->CurrentState, GameState::GAMEPLAY);
  EXPECT_TRUE(hud->giftAnim->IsInState("Idle"));
  // The cash bar now runs from 100 to 1,000.
  EXPECT_FLOAT_EQ(cashBar->fillAmount(), 0.0f);

  // The wallet draws from the owned list itself: the new currency comes at once.
  Run(8.0);
  EXPECT_GT(Spawned("JPY_10"), 0);
  EXPECT_GT(Spawned("USD_1"), 0);
}

TEST_F(Milestones, AGoalPassedBeforeTheStartKeepsTheFloorPausedUntilTheBoxIsCollected) {
  PlayerData saved = NewRecord();
  saved.listOwn = {Owned(DollarType::USD, 1)};
  saved.totalMoney = 150.0f;
  // A rate of 4 per second gives whole numbers for the count at the end.
  saved.notePerSecsIdle = 4.0f;
  SaveRecord(saved);
  StartFloor();
  EXPECT_TRUE(giftbox->IsShown());
  EXPECT_EQ(manager->CurrentState, GameState::PAUSE);
  EXPECT_EQ(slotOf(DollarType::USD).CurrentState, SlotState::OPEN) << "the slots are set up";
  Run(1.0);
  EXPECT_TRUE(wallet->listDollars.empty()) << "no note thrown while the box is shown";

  Claim();
  EXPECT_EQ(manager->CurrentState, GameState::GAMEPLAY);
  EXPECT_FALSE(wallet->listDollars.empty());
  // Claim already ran for a while after the resume, so notes are counted from here: 2 s x 4 = 8
  // more. A second loop left running would give 16.
  const std::size_t afterResume = wallet->listDollars.size();
  Run(2.0);
  // One generation loop at 4 notes per second, not two.
  EXPECT_EQ(wallet->listDollars.size(), afterResume + 8);
}

TEST_F(Milestones, PastTheAuthoredListGoalsDoubleAndUnlockUsdAgain) {
  PlayerData saved = NewRecord();
  saved.listOwn = {Owned(DollarType::USD, 1), Owned(DollarType::JPY, 10)};
  // Index 1 is the last authored goal, 1000, so claiming it needs an entry that the list does not
  // have yet.
  saved.currentMile = 1;
  saved.totalMoney = 1000.0f;
  SaveRecord(saved);
  StartFloor();
  // The capture has to exist before Claim, or the unlock message would be missed.
  kx::log::Capture log;
  Claim();

  ASSERT_EQ(player().currentMile, 2);
  ASSERT_GE(config->listMileStone.size(), 3u);
  const Milestone& appended = config->listMileStone[2];
  // Twice the last goal, 2 x 1000, with that goal's reward counts of 1 and 1 carried over.
  EXPECT_EQ(appended.goalMoney, 2000);
  EXPECT_EQ(appended.robotRewardNum, 1);
  EXPECT_EQ(appended.goldTimeRewardNum, 1);
  EXPECT_EQ(appended.unlockNote, DollarType::USD);
  EXPECT_EQ(player().listOwn.size(), 2u) << "USD is owned already: no note added";
  EXPECT_TRUE(log.HasPiece("Unlock_Slot")) << "the USD slot opens again";
}

TEST(MilestoneLadder, AppendsDoubledGoalsUpToTheNeededIndex) {
  std::vector<Milestone> list = {{300, 1, 1, DollarType::JPY}, {1000, 2, 3, DollarType::EUR}};
  // Index 4 needs five entries, so three are added. They copy the last entry's rewards but not its
  // EUR unlock: added goals unlock USD.
  milestone_ladder::EnsureMilestone(list, 4);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[2].goalMoney, 2000);
  EXPECT_EQ(list[3].goalMoney, 4000);
  EXPECT_EQ(list[4].goalMoney, 8000);
  for (std::size_t i = 2; i < list.size(); ++i) {
    EXPECT_EQ(list[i].robotRewardNum, 2);
    EXPECT_EQ(list[i].goldTimeRewardNum, 3);
    EXPECT_EQ(list[i].unlockNote, DollarType::USD);
  }
  milestone_ladder::EnsureMilestone(list, 1);
  EXPECT_EQ(list.size(), 5u) << "an existing index adds nothing";
}

TEST(MilestoneLadder, GoalsKeepDoublingPastTheThirtyTwoBitRange) {
  std::vector<Milestone> list = {{500000000, 4, 4, DollarType::USD},
                                 {1000000000, 5, 5, DollarType::USD}};
  milestone_ladder::EnsureMilestone(list, 40);
  // 2,000,000,000 still fits a signed 32-bit integer, whose top is 2,147,483,647; the next
  // doubling does not.
  EXPECT_EQ(list[2].goalMoney, 2000000000);
  double previous = 0.0;
  for (int i = 0; i <= 40; ++i) {
    EXPECT_GT(list[static_cast<std::size_t>(i)].goalMoney, 0) << "no entry wraps";
    const double goal = milestone_ladder::GoalOf(list, i);
    EXPECT_GT(goal, previous) << i;
    previous = goal;
  }
  // The stored goal stops at the saturated value from index 3 on, while GoalOf goes on doubling as
  // a double. Compare cash with GoalOf, since the stored number no longer tells these goals apart.
  EXPECT_EQ(list[3].goalMoney, milestone_ladder::kSaturatedGoal);
  EXPECT_DOUBLE_EQ(milestone_ladder::GoalOf(list, 3), 4e9);
  EXPECT_DOUBLE_EQ(milestone_ladder::GoalOf(list, 4), 8e9);
  EXPECT_DOUBLE_EQ(milestone_ladder::GoalOf(list, 40), 1e9 * 549755813888.0);  // 1e9 x 2^39
}

TEST_F(Milestones, TheCashBarFollowsGoalsBeyondTheThirtyTwoBitRange) {
  Configuration big = TestConfiguration();
  big.listMileStone = {{1000000000, 1, 1, DollarType::USD}};
  // Installed before the floor is built, and `config` is fetched again because the fixture's
  // pointer was taken from the earlier installation.
  Configuration::Install(big);
  config = Configuration::instance();
  PlayerData saved = NewRecord();
  saved.listOwn = {Owned(DollarType::USD, 1)};
  saved.currentMile = 2;      // the goal of 4e9, after 2e9
  saved.totalMoney = 3.0e9f;  // half way
  SaveRecord(saved);
  StartFloor();
  EXPECT_FALSE(giftbox->IsShown());
  // The bar spans the previous goal to the current one: (3e9 - 2e9) / (4e9 - 2e9) = 0.5.
  EXPECT_NEAR(cashBar->fillAmount(), 0.5f, 1e-3f);

  // 4e9 is exact in a float, so the total equals the goal, and that is enough to open the box.
  manager->playerData.totalMoney = 4.0e9f;
  manager->CheckMoneySlider();
  EXPECT_TRUE(giftbox->IsShown());
}

}  // namespace
}  // namespace Kestrix::floor_test
