/*
 * Runs the two timed boosters, the robot hand (AutoSort) and gold time (GoldTime), and checks the
 * stock they use up, their countdown, effects, music and the sorting of idle notes. Each lasts ten
 * seconds of running floor time; a pause stops the countdown and the sorting, and a resume
 * continues both. The record is saved before the floor starts, because the floor takes its stock
 * of boosters from it.
 */
#include <gtest/gtest.h>

#include "floor_world.h"

namespace Kestrix::floor_test {
namespace {

class Boosters : public FloorWorld {
 protected:
  void SetUp() override {
    PlayerData saved = NewRecord();
    saved.listOwn = {Owned(DollarType::USD, 1)};
    saved.robotNum = 3;
    saved.goldNum = 2;
    saved.currentMile = 1;  // the next goal, 1,000, stays out of reach
    SaveRecord(saved);
    StartFloor();
    wallet->PauseWallet(true);
    ClearFloor();
  }
  std::vector<kx::engine::Ref<Dollar>> PlaceIdleNotes(int count) {
    std::vector<kx::engine::Ref<Dollar>> placed;
    // Spaces the notes 0.7 apart from x = -3, so three of them lie at -3.0, -2.3 and -1.6 instead
    // of on top of each other.
    for (int i = 0; i < count; ++i)
      placed.emplace_back(PlaceNote({DollarType::USD, 1}, Vec3(0.7f * i - 3.0f, 0.05f, 0.0f)));
    return placed;
  }
  // Each note reached its slot (and may since have made way for a later one).
  static bool AllSorted(const std::vector<kx::engine::Ref<Dollar>>& notes) {
    for (const auto& note : notes)
      if (note && note->CurrentState != DollarState::IN_SLOT) return false;
    return true;
  }
};

TEST_F(Boosters, TheRobotHandRunsTenSecondsSortingTheFloor) {
  PlaceIdleNotes(3);
  manager->AutoSort();
  EXPECT_EQ(player().robotNum, 2);
  EXPECT_TRUE(manager->IsRobotTime);
  EXPECT_TRUE(manager->moneyRainEffect[0]->isPlaying());
  EXPECT_FALSE(manager->moneyRainEffect[1]->isPlaying()) << "one effect per owned currency";
  EXPECT_TRUE(hud->robotAnim->GetBool("Robot"));
  EXPECT_TRUE(Playing("MusicBooster"));

  Run(1.05);
  EXPECT_EQ(robotCountdown->text, "00:09");
  Run(3.0);
  EXPECT_TRUE(wallet->listDollars.empty()) << "the robot hand sent every idle note";
  EXPECT_FLOAT_EQ(player().totalMoney, 3.0f);

  // Brings the total to 1.05 + 3 + 6 = 10.05 seconds, just past the end of the booster.
  Run(6.0);
  EXPECT_FALSE(manager->IsRobotTime);
  EXPECT_EQ(robotCountdown->text, "");
  EXPECT_FALSE(manager->moneyRainEffect[0]->isPlaying());
  EXPECT_FALSE(hud->robotAnim->GetBool("Robot"));
  EXPECT_FALSE(Playing("MusicBooster"));
  PlaceIdleNotes(2);
  // Long enough for a sorting loop that had survived the booster to send at least one of the new
  // notes.
  Run(1.5);
  EXPECT_EQ(wallet->listDollars.size(), 2u) << "sorting has stopped";

  manager->AutoSort();
  EXPECT_EQ(player().robotNum, 1) << "a second run after the first ended";
}

TEST_F(Boosters, StartingARunningBoosterChangesNothing) {
  manager->AutoSort();
  // A second start while the booster runs must not use up another one: robots go from 3 to 2 and
  // gold from 2 to 1, once each.
  manager->AutoSort();
  manager->GoldTime();
  manager->GoldTime();
  EXPECT_EQ(player().robotNum, 2);
  EXPECT_EQ(player().goldNum, 1);
}

TEST_F(Boosters, BoosterMusicPlaysWhileEitherBoosterRuns) {
  manager->AutoSort();
  // The boosters overlap: the robot hand covers seconds 0 to 10 and gold time 5 to 15. The checks
  // at 10.5 and 15.5 therefore see one of them running and then none, and the music may stop only
  // at the second.
  Run(5.0);
  manager->GoldTime();
  Run(5.5);
  EXPECT_FALSE(manager->IsRobotTime);
  EXPECT_TRUE(manager->IsGoldTime);
  EXPECT_TRUE(Playing("MusicBooster")) << "gold time still runs";
  Run(5.0);
  EXPECT_FALSE(manager->IsGoldTime);
  EXPECT_FALSE(manager->starRainEffect->isPlaying());
  EXPECT_FALSE(Playing("MusicBooster"));
}

TEST_F(Boosters, BoostersHoldWhileTheFloorIsPausedAndGoOnAfterwards) {
  manager->GoldTime();
  manager->AutoSort();
  Run(4.0);
  manager->PauseGame(true);
  EXPECT_TRUE(manager->starRainEffect->isPaused());
  EXPECT_TRUE(manager->moneyRainEffect[0]->isPaused());
  EXPECT_FLOAT_EQ(hud->robotAnim->speed, 0.0f);
  const auto placed = PlaceIdleNotes(2);
  // Twice the length of either booster, so both would be long over if the pause did not hold them.
  // Six seconds of each must remain afterwards.
  Run(20.0);
  EXPECT_TRUE(manager->IsGoldTime) << "the countdown is frozen";
  EXPECT_TRUE(manager->IsRobotTime);
  EXPECT_FALSE(AllSorted(placed)) << "no sorting during the pause";

  manager->PauseGame(false);
  EXPECT_TRUE(manager->starRainEffect->isPlaying());
  EXPECT_FLOAT_EQ(hud->robotAnim->speed, 1.0f);
  Run(5.5);
  EXPECT_TRUE(AllSorted(placed)) << "sorting again";
  EXPECT_TRUE(manager->IsGoldTime) << "half a second of the six left";
  Run(1.0);
  EXPECT_FALSE(manager->IsGoldTime);
  EXPECT_FALSE(manager->IsRobotTime);
}

TEST_F(Boosters, APauseInTheFirstMomentOfTheRobotHandKeepsItsSortingFromStarting) {
  const auto placed = PlaceIdleNotes(3);
  manager->AutoSort();
  // The sorting starts a short moment after the booster does, and 0.2 seconds is still inside that
  // delay. The pending start must not go off during the pause that follows.
  Run(0.2);
  manager->PauseGame(true);
  Run(2.0);
  for (const auto& note : placed) EXPECT_EQ(note->CurrentState, DollarState::IDLE);

  manager->PauseGame(false);
  Run(3.0);
  EXPECT_TRUE(AllSorted(placed)) << "the resume starts the sorting";
}

TEST_F(Boosters, AResumeBeforeTheDelayedStartLeavesASingleSortingLoop) {
  manager->AutoSort();
  // Both the resume and the still pending delayed start could set the sorting going. The second of
  // running time below lets the delayed one come due, so a doubled loop would exist by then.
  manager->PauseGame(true);
  manager->PauseGame(false);
  Run(1.0);
  // Stopping the loop the wallet knows of must stop all sorting: no loop runs unseen.
  wallet->SortAllWallet(false);
  const auto placed = PlaceIdleNotes(3);
  Run(2.0);
  for (const auto& note : placed) EXPECT_EQ(note->CurrentState, DollarState::IDLE);
}

}  // namespace
}  // namespace Kestrix::floor_test
