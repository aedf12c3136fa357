/*
 * Covers the player record itself: changes to cash, rubies, wallet level and notes, lookups over
 * owned notes and missions, and the JSON text it is saved as. Notes and missions are held through
 * shared pointers, so several tests compare pointers instead of contents to show that the record
 * hands out its own entries. The last tests fix key order and number forms, and show which input
 * the strict parser turns down.
 */
#include "data/player_data.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/list_holders.h"
#include "platform/storage/json_record.h"

namespace Kestrix {
namespace {

OwnedNote Note(DollarType currency, int num) {
  return std::make_shared<DollarNoteData>(DollarNoteData{currency, num});
}

TEST(PlayerDataTest, AddMoneyRaisesLifetimeCashOnlyForEarnings) {
  // Starting from a total of 10 and a current 5, earning 3.5 gives 13.5 and 8.5, while spending 8
  // leaves the total at 10 and takes the current cash to -3. AddMoney applies no floor at zero, so
  // whether the player can afford something has to be settled before the call.
  const struct {
    float amount;
    float total;
    float current;
  } cases[] = {
      {3.5f, 13.5f, 8.5f}, {0.0f, 10.0f, 5.0f}, {-5.0f, 10.0f, 0.0f}, {-8.0f, 10.0f, -3.0f}};
  for (const auto& c : cases) {
    PlayerData p;
    p.totalMoney = 10.0f;
    p.currentMoney = 5.0f;
    p.AddMoney(c.amount);
    EXPECT_FLOAT_EQ(p.totalMoney, c.total) << c.amount;
    EXPECT_FLOAT_EQ(p.currentMoney, c.current) << c.amount;
  }
}

TEST(PlayerDataTest, RubiesAndWalletLevel) {
  PlayerData p;
  p.AddRuby(5);
  // Rubies have no floor either: 5 - 7 leaves -2.
  p.AddRuby(-7);
  EXPECT_EQ(p.currentRuby, -2);
  // The level and its speed are stored as given, so the caller has to pass a pair that belongs
  // together.
  p.UpgradeSpeed(3, 3.5f);
  EXPECT_EQ(p.speedIdx, 3);
  EXPECT_FLOAT_EQ(p.notePerSecsIdle, 3.5f);
}

TEST(PlayerDataTest, AddNoteUpgradesAnOwnedSlotInPlaceAndAppendsAnUnlock) {
  PlayerData p;
  const OwnedNote usd = Note(DollarType::USD, 1);
  p.AddNote(usd);
  p.AddNote(Note(DollarType::JPY, 1000));
  ASSERT_EQ(p.listOwn.size(), 2u);
  EXPECT_EQ(p.listOwn[0], usd);  // the added object itself is the entry

  // An entry of the same currency takes over the new num, and the note passed in does not join the
  // list. The size stays 2 and the slots keep their order.
  p.AddNote(Note(DollarType::USD, 5));  // an upgrade
  ASSERT_EQ(p.listOwn.size(), 2u);
  EXPECT_EQ(p.listOwn[0], usd);
  EXPECT_EQ(usd->num, 5);  // holders of the entry see the new denomination
  EXPECT_EQ(p.listOwn[1]->currency, DollarType::JPY);

  const OwnedNote eur = Note(DollarType::EUR, 5);
  p.AddNote(eur);
  ASSERT_EQ(p.listOwn.size(), 3u);
  EXPECT_EQ(p.listOwn.back(), eur);
}

TEST(PlayerDataTest, CurrencyLookups) {
  PlayerData p;
  p.AddNote(Note(DollarType::USD, 2));
  EXPECT_TRUE(p.IsOwnCurrency(DollarType::USD));
  EXPECT_FALSE(p.IsOwnCurrency(DollarType::KRW));
  EXPECT_EQ(p.GetCurrencyBaseValue(DollarType::USD), 2);
  // For a currency not owned the value is 0 and can go straight into a sum, but GetCurrency
  // returns null, which has to be checked before use.
  EXPECT_EQ(p.GetCurrencyBaseValue(DollarType::KRW), 0);
  EXPECT_EQ(p.GetCurrency(DollarType::KRW), nullptr);
  EXPECT_EQ(p.GetCurrency(DollarType::USD), p.listOwn[0]);
}

TEST(PlayerDataTest, MissionQueries) {
  PlayerData p;
  EXPECT_TRUE(p.CheckIfAllTaskDone());  // no missions

  auto task = [](int day, bool done) {
    auto t = std::make_shared<TaskMetaData>();
    t->day = day;
    t->isCompleted = done;
    return t;
  };
  p.listTasks = {task(1, true), task(2, false), task(1, false)};
  EXPECT_FALSE(p.CheckIfAllTaskDone());
  const auto dayOne = p.GetListTaskDay(1);
  ASSERT_EQ(dayOne.size(), 2u);
  EXPECT_EQ(dayOne[0], p.listTasks[0]);  // shared, in list order
  EXPECT_EQ(dayOne[1], p.listTasks[2]);
  // Set through the filtered list but seen by the record, because both lists share the task
  // objects. With copies, the check below would still find an unfinished task.
  dayOne[1]->isCompleted = true;
  p.listTasks[1]->isCompleted = true;
  EXPECT_TRUE(p.CheckIfAllTaskDone());
  EXPECT_TRUE(p.GetListTaskDay(3).empty());
}

TEST(PlayerDataTest, JsonKeepsEveryFieldInOrderWithEnumsAsNumbers) {
  EXPECT_EQ(kx::json::WriteRecord(PlayerData{}),
            R"({"totalMoney":0.0,"currentMoney":0.0,"notePerSecsIdle":0.0,"speedIdx":0,)"
            R"("listOwn":[],"robotNum":0,"goldNum":0,"currentMile":0,"currentRuby":0,)"
            R"("loginCount":0,"timeFirstLogin":0,"spinFree":0,"listTasks":[]})");

  PlayerData p;
  p.totalMoney = 1234.9f;
  // 0.1f is not exactly 0.1. The expected text is the shortest one that reads back as the same
  // float, not the longer digits of its value widened to double.
  p.currentMoney = 0.1f;
  p.notePerSecsIdle = 2.5f;
  p.speedIdx = 3;
  p.listOwn = {Note(DollarType::USD, 5), Note(DollarType::KRW, 1000)};
  p.robotNum = 1;
  p.goldNum = 2;
  p.currentMile = 4;
  p.currentRuby = 5;
  p.loginCount = 6;
  p.timeFirstLogin = 133000000000000000;  // beyond 32 bits
  p.spinFree = 1;
  p.listTasks = {std::make_shared<TaskMetaData>(TaskMetaData{
      TaskTypeData::SPIN_TIMES, 2, "wheel", 3, 1, "Spin 3 times", false, "task_spin"})};
  const std::string text = kx::json::WriteRecord(p);
  EXPECT_EQ(text,
            R"({"totalMoney":1234.9,"currentMoney":0.1,"notePerSecsIdle":2.5,"speedIdx":3,)"
            R"("listOwn":[{"currency":1,"num":5},{"currency":6,"num":1000}],"robotNum":1,)"
            R"("goldNum":2,"currentMile":4,"currentRuby":5,"loginCount":6,)"
            R"("timeFirstLogin":133000000000000000,"spinFree":1,"listTasks":[{"type":4,"day":2,)"
            R"("itemName":"wheel","targetLevel":3,"level":1,"content":"Spin 3 times",)"
            R"("isCompleted":false,"img":"task_spin"}]})");

  // Writing the parsed record again and comparing the text covers all fields at once, without an
  // equality operator on PlayerData.
  const auto back = kx::json::ParseRecord<PlayerData>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(kx::json::WriteRecord(*back), text);
  EXPECT_EQ(back->timeFirstLogin, p.timeFirstLogin);
  ASSERT_EQ(back->listOwn.size(), 2u);
  EXPECT_EQ(back->listOwn[1]->currency, DollarType::KRW);
  EXPECT_EQ(back->listTasks.at(0)->type, TaskTypeData::SPIN_TIMES);
}

TEST(PlayerDataTest, WrongKindsOfValuesAreABrokenRecord) {
  const char* broken[] = {
      R"({"totalMoney":"lots"})",
      R"({"listOwn":[null]})",
      R"({"listOwn":{"currency":1}})",
      R"({"listTasks":[{"isCompleted":"yes"}]})",
  };
  // ParseRecord is strict: one value of the wrong type, even deep in a list entry, rejects the
  // whole record. ReadPlayerRecord, tested in record_check_test.cpp, mends such values and keeps
  // the rest.
  for (const char* text : broken) EXPECT_FALSE(kx::json::ParseRecord<PlayerData>(text)) << text;
  // Missing keys keep their defaults.
  const auto partial = kx::json::ParseRecord<PlayerData>(R"({"currentRuby":7})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->currentRuby, 7);
  EXPECT_TRUE(partial->listOwn.empty());
}

TEST(PlayerDataTest, ListHoldersWriteTheirOneField) {
  // The outer braces make the holder, the next pair its list and the innermost the single element.
  EXPECT_EQ(kx::json::WriteRecord(NoteSeri{{{40, 5}}}), R"({"list":[{"cost":40,"num":5}]})");
  EXPECT_EQ(kx::json::WriteRecord(WalletDataBase{{{2.5f, 100.0f}}}),
            R"({"list":[{"speed":2.5,"cost":100.0}]})");
  EXPECT_EQ(
      kx::json::WriteRecord(MilestoneDB{{{500, 1, 2, DollarType::JPY}}}),
      R"({"list":[{"goalMoney":500,"robotRewardNum":1,"goldTimeRewardNum":2,"unlockNote":2}]})");
}

}  // namespace
}  // namespace Kestrix
