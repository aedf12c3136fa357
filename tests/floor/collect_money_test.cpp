/*
 * Checks how a collected note turns into cash, which popup reports it, and how the new balance
 * decides which slots offer an upgrade, along with the prices behind that. The fixture saves a
 * record owning USD 1 and JPY 10, so both slots have a next denomination to buy. Tests call
 * CollectMoney directly instead of flying a note, so each result follows from the player fields
 * set just before the call.
 */
#include <gtest/gtest.h>

#include "floor_world.h"
#include "ui/plus_money.h"

namespace Kestrix::floor_test {
namespace {

class CollectMoney : public FloorWorld {
 protected:
  void SetUp() override {
    PlayerData saved = NewRecord();
    saved.listOwn = {Owned(DollarType::USD, 1), Owned(DollarType::JPY, 10)};
    SaveRecord(saved);
    StartFloor();
    // Set after StartFloor because `manager` is null until the floor is built.
    manager->plusMoneyTemplate = [](kx::engine::Engine& e, GameObject* parent) -> GameObject& {
      GameObject& popup = e.CreateObject("Plus", parent);
      auto& plus = popup.AddComponent<PLusMoney>();
      plus.textPlus = &e.CreateObject("Text", &popup).AddComponent<kx::render::TextMesh>();
      plus.textPlusGold = &e.CreateObject("Gold", &popup).AddComponent<kx::render::TextMesh>();
      auto& anim = popup.AddComponent<kx::anim::Animator>();
      anim.AddState("Fly", nullptr);
      anim.AddState("FlyGold", nullptr);
      plus.anim = &anim;
      return popup;
    };
  }
  // Gives null when no popup exists, so check that one was made before reading through it.
  PLusMoney* LastPopup() {
    auto popups = engine.FindObjectsOfType<PLusMoney>();
    return popups.empty() ? nullptr : popups.back();
  }
};

TEST_F(CollectMoney, AddsTheNoteValueToBothCashFieldsAndShowsIt) {
  manager->CollectMoney({DollarType::JPY, 20}, Vec3(0.0f));
  // JPY has a rate of 0.5, so a 20 note is worth 10.
  EXPECT_FLOAT_EQ(player().totalMoney, 10.0f);
  EXPECT_FLOAT_EQ(player().currentMoney, 10.0f);
  ASSERT_NE(LastPopup(), nullptr);
  EXPECT_EQ(LastPopup()->textPlus->text, "+$10");
  EXPECT_TRUE(LastPopup()->anim->IsInState("Fly"));
}

TEST_F(CollectMoney, GoldTimeMultipliesTheGainByTenButNotThePopup) {
  player().goldNum = 1;
  manager->GoldTime();
  manager->CollectMoney({DollarType::JPY, 20}, Vec3(0.0f));
  // 20 x 0.5 x 10 = 100 goes to the player, while the popup keeps the plain 10.
  EXPECT_FLOAT_EQ(player().totalMoney, 100.0f);
  EXPECT_FLOAT_EQ(player().currentMoney, 100.0f);
  EXPECT_EQ(LastPopup()->textPlus->text, "+$10");
  EXPECT_TRUE(LastPopup()->anim->IsInState("FlyGold"));
}

TEST_F(CollectMoney, CountsTheOwnedSlotsWhoseNextDenominationIsAffordable) {
  // USD next costs 50, JPY next costs 300.
  player().currentMoney = 45.0f;
  // 45 + 1 = 46, still short of 50.
  manager->CollectMoney({DollarType::USD, 1}, Vec3(0.0f));
  EXPECT_EQ(manager->TotalSlotValidUpgrade, 0);
  EXPECT_FALSE(slotOf(DollarType::USD).upgradePin->activeSelf());

  player().currentMoney = 49.0f;
  // 49 + 1 = 50 meets the USD price exactly, and that is enough.
  manager->CollectMoney({DollarType::USD, 1}, Vec3(0.0f));
  EXPECT_EQ(manager->TotalSlotValidUpgrade, 1);
  EXPECT_TRUE(slotOf(DollarType::USD).upgradePin->activeSelf());
  EXPECT_FALSE(slotOf(DollarType::JPY).upgradePin->activeSelf());

  player().currentMoney = 299.0f;
  // 299 + 1 = 300 now covers the JPY price as well. Each slot is judged against the whole balance,
  // so USD still counts and the total is 2.
  manager->CollectMoney({DollarType::USD, 1}, Vec3(0.0f));
  EXPECT_EQ(manager->TotalSlotValidUpgrade, 2);
}

TEST_F(CollectMoney, SlotDenominationLookupsAndPrices) {
  EXPECT_EQ(manager->GetCurrentSlotData(DollarType::USD)->num, 1);
  EXPECT_EQ(manager->GetNextSlotData(DollarType::USD)->num, 2);
  EXPECT_EQ(manager->GetNextSlotUpgradeCost(DollarType::USD), 50);

  player().AddNote(Owned(DollarType::USD, 5));  // the top of the USD table
  EXPECT_FALSE(manager->GetCurrentSlotData(DollarType::USD).has_value());
  EXPECT_FALSE(manager->GetNextSlotData(DollarType::USD).has_value());
  // With nothing left to buy, the price call answers 10000. That is no table price: the USD table
  // holds only 0, 50 and 400.
  EXPECT_EQ(manager->GetNextSlotUpgradeCost(DollarType::USD), 10000);
  slotOf(DollarType::USD).UpdateSlotData();
  EXPECT_EQ(slotOf(DollarType::USD).costNextUnlock, Slot::kNoNextCost);
  EXPECT_EQ(slotOf(DollarType::USD).slotText->text, "$5");
}

// One ruby per full 1000 of cash, rounded down and never below 1: 1999 gives 1, 2000 gives 2, and
// zero or negative prices still cost 1.
TEST(KestrixManagerPrices, RubyPriceOfACashPrice) {
  const std::pair<int, int> cases[] = {{-5, 1},   {0, 1},    {999, 1},   {1000, 1},
                                       {1999, 1}, {2000, 2}, {25000, 25}};
  for (const auto& [cash, rubies] : cases)
    EXPECT_EQ(KestrixManager::convertCashToRuby(cash), rubies) << cash;
}

// Bounds are checked over fifty calls instead of one exact result. Both offers exceed the price of
// 100, and the one for 40 is larger than the one for 60; where the change between them lies is not
// pinned here.
TEST_F(CollectMoney, CashOfferedForAnUpgradeThatCannotBePaid) {
  for (int i = 0; i < 50; ++i) {
    const int nearly = manager->GetRewardMoneyRemaining(60, 100);
    EXPECT_GE(nearly, 101);
    EXPECT_LE(nearly, 105);
    const int far = manager->GetRewardMoneyRemaining(40, 100);
    EXPECT_GE(far, 110);
    EXPECT_LE(far, 115);
  }
}

}  // namespace
}  // namespace Kestrix::floor_test
