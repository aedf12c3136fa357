/*
 * Drives the game scene through its wallet, slots and manager, then checks the totals the play
 * observer has gathered meanwhile. Totals are read only after Run has stepped the scene, and the
 * tests that expect counts call StartGame first.
 */
#include <gtest/gtest.h>

#include "../scene/scene_fixture.h"
#include "app/play_observer.h"
#include "floor/slot.h"

namespace kx::scene::testing_scene {
namespace {

using app::PlayObserver;
using app::PlayTally;
using Kestrix::DollarState;

class PlayObserverTest : public SceneTest {
 protected:
  // Looked up afresh on each call and dereferenced unchecked, so the scene must hold an observer.
  const PlayTally& tally() { return engine.FindObjectOfType<PlayObserver>(true)->tally(); }
};

TEST_F(PlayObserverTest, CountsNothingBeforeTheRecordIsLoaded) {
  Run(1.0);
  EXPECT_FALSE(engine.FindObjectOfType<PlayObserver>(true)->started());
  EXPECT_EQ(tally().notesSpawned, 0);
}

TEST_F(PlayObserverTest, FollowsNotesFromTheThrowToTheSlot) {
  StartGame();
  Kestrix::Dollar* note = WaitForIdleNote();
  ASSERT_NE(note, nullptr);
  Run(0.5);
  engine.input().TapAt(ScreenPointOf(note->transform().position()));
  Run(1.0);
  // A lower bound, since the wallet throws on its own; the counts below are exact because just one
  // note is tapped.
  EXPECT_GE(tally().notesSpawned, 2);
  EXPECT_EQ(tally().notesTapped, 1);
  EXPECT_EQ(tally().notesCollected, 1);
  EXPECT_EQ(tally().notesPickedByRobot, 0);
  EXPECT_DOUBLE_EQ(tally().cashEarned, manager().playerData.totalMoney);
  EXPECT_EQ(tally().currenciesOwned, std::vector<std::string>{"USD"});
}

TEST_F(PlayObserverTest, ANoteDestroyedInTheFrameItLandedStillCounts) {
  StartGame();
  Run(2.0);
  // Two notes reserved for one slot arrive in the same frame: the second destroys the first
  // before the observer sees it lying in the tray.
  std::vector<Kestrix::Dollar*> notes;
  for (const auto& entry : wallet().listDollars)
    if (entry && entry->CurrentState == DollarState::IDLE && notes.size() < 2)
      notes.push_back(entry.get());
  ASSERT_EQ(notes.size(), 2u);
  Kestrix::Slot& usd = *manager().GetCorrectSlot(Kestrix::DollarType::USD);
  for (Kestrix::Dollar* note : notes) {
    note->TurnOnPhysics(false);
    note->SetState(DollarState::ONDROP);
    // Equal 0.25 second flights started in the same step end together, well inside the 0.5 seconds
    // run below.
    usd.MoveTo(*note, 0.25f);
  }
  Run(0.5);
  EXPECT_EQ(tally().notesCollected, 2);
  // Neither note was tapped, so both count as the robot's, though AutoSort was not called.
  EXPECT_EQ(tally().notesPickedByRobot, 2);
}

TEST_F(PlayObserverTest, CountsBoostersOnceEach) {
  StartGame();
  manager().playerData.robotNum = 1;
  manager().AutoSort();
  Run(0.5);
  manager().AutoSort();  // already running: not another use
  Run(0.5);
  EXPECT_EQ(tally().robotHandsUsed, 1);
  EXPECT_EQ(tally().goldTimesUsed, 0);
}

}  // namespace
}  // namespace kx::scene::testing_scene
