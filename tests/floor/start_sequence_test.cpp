/*
 * Plays the opening of the game on the floor fixture, once for a new player and once from a saved
 * record, then checks what the player, the wallet and the slots hold. The new player's test steps
 * the time itself so that it can look just before and just after the record loads. The other test
 * has to save its record before StartFloor, because the load is part of that start.
 */
#include <gtest/gtest.h>

#include "floor_world.h"

namespace Kestrix::floor_test {
namespace {

using StartSequence = FloorWorld;

TEST_F(StartSequence, NewPlayerGetsTheFirstNoteAndTheWalletOfLevelZero) {
  BuildFloor();
  // Stops 0.1 s short of the record load. The next Run gives that 0.1 s back and adds the game
  // start delay and two spare frames.
  Run(KestrixManager::kStartDelay - 0.1);
  EXPECT_FALSE(manager->IsRecordLoaded());
  EXPECT_TRUE(wallet->listDollars.empty());

  Run(0.1 + KestrixManager::kStartGameDelay + 2 * kFrame);
  ASSERT_TRUE(manager->IsRecordLoaded());
  ASSERT_EQ(player().listOwn.size(), 1u);
  EXPECT_EQ(player().listOwn[0]->currency, DollarType::USD);
  EXPECT_EQ(player().listOwn[0]->num, 1);
  EXPECT_FLOAT_EQ(player().notePerSecsIdle, 3.0f);
  EXPECT_FLOAT_EQ(wallet->_speed, 3.0f);
  // Compares addresses: the wallet draws from the player's own list, not from a copy, so a
  // currency added to listOwn later is there for it too.
  EXPECT_EQ(wallet->listAvailableCurrency, &player().listOwn);
  EXPECT_EQ(manager->CurrentState, GameState::GAMEPLAY);
  EXPECT_EQ(wallet->listDollars.size(), 1u) << "the wallet throws at once when the game starts";

  Slot& usd = slotOf(DollarType::USD);
  EXPECT_EQ(usd.CurrentState, SlotState::OPEN);
  EXPECT_EQ(usd.slotText->text, "$1");
  EXPECT_FALSE(usd.locker->activeSelf());
  Slot& jpy = slotOf(DollarType::JPY);
  EXPECT_EQ(jpy.CurrentState, SlotState::CLOSE);
  EXPECT_TRUE(jpy.locker->activeSelf());
  EXPECT_EQ(jpy.slotText->text, "");
  EXPECT_TRUE(Playing("MusicGame"));
}

TEST_F(StartSequence, LoadedRecordKeepsItsWalletLevelAndCurrencies) {
  PlayerData saved = NewRecord();
  saved.speedIdx = 1;
  saved.notePerSecsIdle = 4.0f;
  saved.listOwn = {Owned(DollarType::USD, 2), Owned(DollarType::JPY, 10)};
  SaveRecord(saved);
  StartFloor();

  EXPECT_FLOAT_EQ(wallet->_speed, 4.0f);
  EXPECT_EQ(wallet->floor->sharedMaterial()->name, "tile_1");
  EXPECT_EQ(slotOf(DollarType::USD).slotText->text, "$2");
  EXPECT_EQ(slotOf(DollarType::USD).costNextUnlock, 400);
  EXPECT_EQ(slotOf(DollarType::JPY).CurrentState, SlotState::OPEN);
  EXPECT_EQ(slotOf(DollarType::JPY).slotText->text, "Y10");
  EXPECT_EQ(manager->TotalSlotValidUpgrade, 0) << "no pins before the first collection";
}

}  // namespace
}  // namespace Kestrix::floor_test
