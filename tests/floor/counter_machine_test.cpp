/*
 * Takes the bonus machine from a full batch in the USD slot to the end of its run. The twentieth
 * note resets the slot's count, activates the machine and pauses the floor; the machine moves the
 * stack from input to output and offers the bonus in the reward dialog. The dialog answers through
 * a callback with the amount to pay, after which the machine shows it for a while, hides and lets
 * the floor go on. Tests that are not about the dialog's buttons call that callback themselves.
 */
#include <gtest/gtest.h>

#include "floor_world.h"

namespace Kestrix::floor_test {
namespace {

class CounterMachineTest : public FloorWorld {
 protected:
  void SetUp() override {
    StartFloor();
    wallet->PauseWallet(true);
    ClearFloor();
    // Needed because a batch completed on a paused floor earns no bonus, and the machine would
    // never start.
    wallet->PauseWallet(false);  // the floor runs, as in play
  }
  // Lands `count` USD notes of denomination `num` straight in the USD slot.
  void Arrivals(int count, int num = 1) {
    for (int i = 0; i < count; ++i) {
      Dollar& note = PlaceNote({DollarType::USD, num}, Vec3(-2.0f, 0.05f, 0.0f));
      // Puts the note in the state of one flying to its slot, without tap or lift; a move of zero
      // seconds then lands it within the two frames stepped below.
      note.TurnOnPhysics(false);
      note.SetState(DollarState::ONDROP);
      slotOf(DollarType::USD).MoveTo(note, 0.0f);
    }
    Frames(2);
  }
  // Runs the machine up to the offer in the reward dialog.
  void RunToOffer() { Run(20 * CounterMachine::kStepSeconds + 0.3 + 1.0 + 0.1); }
};

TEST_F(CounterMachineTest, TheBatchStartsTheMachineAndPausesTheFloor) {
  Arrivals(19);
  EXPECT_FALSE(machine->gameObject().activeSelf());
  EXPECT_EQ(slotOf(DollarType::USD)._numDollarInSlot, 19);

  // The last note decides the kind for the whole batch: 20 x 2 = 40, although nineteen of the
  // notes were ones.
  Arrivals(1, 2);
  EXPECT_TRUE(machine->gameObject().activeSelf());
  EXPECT_EQ(manager->CurrentState, GameState::PAUSE);
  EXPECT_EQ(slotOf(DollarType::USD)._numDollarInSlot, 0);
  EXPECT_EQ(machine->data.num, 2) << "the kind of the note that completed the batch";
  EXPECT_EQ(machine->_amount, 40);
  EXPECT_EQ(machine->plus->text, "BONUS \n +$40");

  const std::size_t notes = wallet->listDollars.size();
  Run(1.0);
  EXPECT_EQ(wallet->listDollars.size(), notes) << "the wallet is paused";
  // Notes can still land while the machine runs, and they count towards the next batch.
  Arrivals(1);
  EXPECT_EQ(slotOf(DollarType::USD)._numDollarInSlot, 1) << "the 21st starts a new count";
}

TEST_F(CounterMachineTest, CountsOffersAndCreditsTheClaimedBonus) {
  // Read before the notes land, so the final sum covers both their own value and the bonus.
  const float before = player().totalMoney;
  Arrivals(20);
  RunToOffer();
  EXPECT_EQ(machine->counterNum->text, "020");
  EXPECT_TRUE(machine->listInput.empty());
  // The whole stack has passed from input to output by the time the offer appears.
  EXPECT_EQ(machine->listOutput.size(), 20u);
  ASSERT_TRUE(reward->IsShown());
  EXPECT_EQ(reward->currentRewardType, RewardDialogType::COUNTER_MACHINE);
  EXPECT_EQ(reward->_rewardNum, 20);
  EXPECT_TRUE(reward->doubleButton->activeSelf());
  EXPECT_TRUE(reward->claimButton->activeSelf());
  EXPECT_FALSE(machine->pivot->activeSelf()) << "the machine hides while the dialog offers";

  reward->PressClaimButton();
  Run(RewardDialog::kRewardEffectSeconds + 0.1);
  EXPECT_FALSE(reward->IsShown());
  EXPECT_TRUE(machine->gameObject().activeSelf()) << "it shows the claimed amount for a while";
  EXPECT_EQ(manager->CurrentState, GameState::PAUSE);
  Run(CounterMachine::kShowClaimSeconds + 0.1);
  EXPECT_FALSE(machine->gameObject().activeSelf());
  EXPECT_EQ(manager->CurrentState, GameState::GAMEPLAY);
  EXPECT_FLOAT_EQ(player().totalMoney, before + 20.0f + 20.0f) << "twenty notes and the bonus";
  EXPECT_TRUE(machine->listOutput.empty());
}

TEST_F(CounterMachineTest, ADoubledBonusPaysTwiceAndIsNotMultipliedByGoldTime) {
  player().currentMile = 1;  // the next goal, 1,000, stays out of reach
  player().goldNum = 1;
  manager->GoldTime();
  Arrivals(20);
  // Twenty ones times ten make 200. Taking the figure here separates the notes from the bonus,
  // which must add exactly 2 x 20 = 40 and not the 400 that gold time would make of it.
  const float afterNotes = player().totalMoney;
  EXPECT_FLOAT_EQ(afterNotes, 200.0f) << "gold time multiplies the notes";
  RunToOffer();
  ASSERT_TRUE(reward->callback);
  reward->callback(2 * reward->_rewardNum);  // as the dialog answers after a watched advert
  EXPECT_EQ(machine->plus->text, "BONUS \n +$40");
  Run(CounterMachine::kShowClaimSeconds + 0.1);
  EXPECT_FLOAT_EQ(player().totalMoney, afterNotes + 40.0f);
  EXPECT_EQ(manager->CurrentState, GameState::GAMEPLAY);
}

TEST_F(CounterMachineTest, ABonusOfNothingEndsTheRunInsteadOfFreezingTheFloor) {
  Configuration tiny = TestConfiguration();
  tiny.listCurrency[0].rate = 0.04f;  // 20 x 0.04 = 0.8, truncated to 0
  // Installed while the floor is already running; the amount is worked out when the batch
  // completes, so the new rate applies to it.
  Configuration::Install(tiny);
  Arrivals(20);
  ASSERT_EQ(machine->_amount, 0);
  RunToOffer();
  // A dialog that never opens gives no answer either, so the machine has to end the run and resume
  // the floor without one.
  EXPECT_FALSE(reward->IsShown());
  EXPECT_FALSE(machine->gameObject().activeSelf());
  EXPECT_EQ(manager->CurrentState, GameState::GAMEPLAY);
  const std::size_t notes = wallet->listDollars.size();
  Run(1.0);
  EXPECT_GT(wallet->listDollars.size(), notes) << "the wallet throws again";
}

TEST_F(CounterMachineTest, ABatchCompletedWhileTheFloorIsPausedEarnsNoBonus) {
  manager->PauseGame(true);
  Arrivals(20);
  EXPECT_FALSE(machine->gameObject().activeSelf());
  // The batch is used up all the same: the count returns to zero and is not kept for after the
  // pause.
  EXPECT_EQ(slotOf(DollarType::USD)._numDollarInSlot, 0);
}

TEST_F(CounterMachineTest, TwoRunsLeaveNoStackBehind) {
  // Goes round twice, so a stack left over from the first run would still be found under the
  // pivots at the end.
  for (int run = 0; run < 2; ++run) {
    Arrivals(20);
    RunToOffer();
    reward->callback(reward->_rewardNum);
    Run(CounterMachine::kShowClaimSeconds + 0.1);
  }
  // Destroyed objects leave their parent at the end of a frame, so the pivots are counted after
  // one more.
  Frames(1);
  EXPECT_EQ(machine->inputPivot->children().size(), 0u);
  EXPECT_EQ(machine->outputPivot->children().size(), 0u);
}

}  // namespace
}  // namespace Kestrix::floor_test
