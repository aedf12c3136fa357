/*
 * Tests the reading of a saved player record whose values may be out of range or of the wrong
 * type, or which may be no record at all. ReadPlayerRecord returns either a record with a line for
 * each value it mended, or no record and a problem text; two tables of cases drive it directly.
 * The fixture at the end runs the same reading through LoadSaveData with a real file. Limits for
 * level, speed, milestone and notes come from the economy tables, passed by pointer in the direct
 * tests and installed globally for the loader.
 */
#include "data/record_check.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>

#include "data/load_save_data.h"
#include "online/playfab_service_manager.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"
#include "support/scratch_folder.h"

namespace Kestrix {
namespace {

namespace fs = std::filesystem;

// USD 1, 2, 5 and EUR 5, 10; wallet levels 0 to 2 (3, 4, 6 notes per second); milestones at
// 100 and 1,000.
Configuration Tables() {
  // Many expected lines below carry limits taken from these tables as plain text, so a change here
  // has to be followed through both case tables.
  Configuration c;
  DollarData usd;
  usd.currency = DollarType::USD;
  usd.rate = 1.0f;
  // One name for each note of the currency: three for USD, two for EUR.
  usd.sp = {"a", "b", "c"};
  DollarData eur = usd;
  eur.currency = DollarType::EUR;
  eur.sp = {"a", "b"};
  // JPY is left out on purpose of the cases: currency 2 is then a real currency without a note
  // table, which is a different error from the unknown currency 9.
  c.listCurrency = {usd, eur};
  c.listNotesData = {{DollarType::USD, {{0, 1}, {50, 2}, {400, 5}}},
                     {DollarType::EUR, {{0, 5}, {300, 10}}}};
  // The last goal and the number of milestones decide kTopMile. Another goal or one more entry
  // would move the limit of 120.
  c.listMileStone = {{100, 2, 0, DollarType::EUR}, {1000, 1, 1, DollarType::USD}};
  // The last index, 2, is the upper limit of speedIdx, and the last speed, 6, that of
  // notePerSecsIdle.
  c.listWallet = {{3.0f, 0.0f}, {4.0f, 60.0f}, {6.0f, 500.0f}};
  return c;
}

// A case must break exactly one rule, as the test expects a single line. Keys left out take sound
// defaults, so the text needs just the spoiled value and whatever its mending depends on.
struct Hostile {
  const char* json;   // the record as the file holds it
  const char* field;  // what the test reads back
  double mended;      // its value after mending
  const char* line;   // the one error line
};

// Brings every field to a double so that one table can hold all the cases. An unknown name fails
// the test, so a misspelt field cannot pass by comparing 0 with 0.
double FieldOf(const PlayerData& p, std::string_view field) {
  if (field == "totalMoney") return p.totalMoney;
  if (field == "currentMoney") return p.currentMoney;
  if (field == "notePerSecsIdle") return p.notePerSecsIdle;
  if (field == "speedIdx") return p.speedIdx;
  if (field == "robotNum") return p.robotNum;
  if (field == "goldNum") return p.goldNum;
  if (field == "currentMile") return p.currentMile;
  if (field == "currentRuby") return p.currentRuby;
  if (field == "loginCount") return p.loginCount;
  if (field == "timeFirstLogin") return static_cast<double>(p.timeFirstLogin);
  if (field == "spinFree") return p.spinFree;
  if (field == "owned") return static_cast<double>(p.listOwn.size());
  // Reads the last entry. An empty list gives -1, which is no denomination, so a dropped entry
  // cannot look like a mended one.
  if (field == "ownedNum") return p.listOwn.empty() ? -1 : p.listOwn.back()->num;
  // at() throws if the task was dropped, where an index would read past the end of the list.
  if (field == "taskType") return static_cast<double>(p.listTasks.at(0)->type);
  if (field == "taskLevel") return p.listTasks.at(0)->level;
  ADD_FAILURE() << "no field " << field;
  return 0;
}

// The highest milestone: the last authored goal, 1,000, doubles 119 times before it passes
// the largest float (1000 * 2^119 > 3.4e38), so index 1 + 119 is never reached.
constexpr int kTopMile = 120;

// An index or count that is too high goes to the top of its range, one too low to the bottom, and
// level 1.5 rounds to 2. JSON has no infinity, so null cash counts as past the float range:
// totalMoney becomes FLT_MAX, while currentMoney takes the total, here 500. A speed out of range
// takes the speed of the wallet level: level 1 gives 4, the default level 0 gives 3. For EUR, 7
// lies between 5 and 10 and goes to the nearer 5. Entries whose currency is unknown, repeated or
// without notes are dropped.
const Hostile kHostile[] = {
    {R"({"currentMile":1e10})", "currentMile", kTopMile,
     "=== LoadPlayerData - currentMile 10000000000.0 is out of range (0 to 120); mended to 120"},
    {R"({"currentMile":-1})", "currentMile", 0,
     "=== LoadPlayerData - currentMile -1 is out of range (0 to 120); mended to 0"},
    {R"({"currentMile":1000000})", "currentMile", kTopMile,
     "=== LoadPlayerData - currentMile 1000000 is out of range (0 to 120); mended to 120"},
    {R"({"speedIdx":1e10})", "speedIdx", 2,
     "=== LoadPlayerData - speedIdx 10000000000.0 is out of range (0 to 2); mended to 2"},
    {R"({"speedIdx":-3})", "speedIdx", 0,
     "=== LoadPlayerData - speedIdx -3 is out of range (0 to 2); mended to 0"},
    {R"({"speedIdx":1.5})", "speedIdx", 2,
     "=== LoadPlayerData - speedIdx 1.5 is not a whole number; mended to 2"},
    {R"({"totalMoney":1e39})", "totalMoney", FLT_MAX,
     "=== LoadPlayerData - totalMoney 1e+39 is out of range (0.0 to 3.4028235e+38); mended to "
     "3.4028235e+38"},
    {R"({"totalMoney":null})", "totalMoney", FLT_MAX,
     "=== LoadPlayerData - totalMoney null is not a number (cash past the float range); mended to "
     "3.4028235e+38"},
    {R"({"totalMoney":500.0,"currentMoney":null})", "currentMoney", 500.0,
     "=== LoadPlayerData - currentMoney null is not a number (cash past the float range); mended "
     "to 500.0"},
    {R"({"currentMoney":-20.0})", "currentMoney", 0.0,
     "=== LoadPlayerData - currentMoney -20.0 is out of range (0.0 to 3.4028235e+38); mended to "
     "0.0"},
    {R"({"notePerSecsIdle":0,"speedIdx":1})", "notePerSecsIdle", 4.0,
     "=== LoadPlayerData - notePerSecsIdle 0 is out of range (above 0, at most 6.0); mended to "
     "4.0"},
    {R"({"notePerSecsIdle":1e30})", "notePerSecsIdle", 3.0,
     "=== LoadPlayerData - notePerSecsIdle 1e+30 is out of range (above 0, at most 6.0); mended to "
     "3.0"},
    {R"({"robotNum":-5})", "robotNum", 0,
     "=== LoadPlayerData - robotNum -5 is out of range (0 to 1000000000); mended to 0"},
    {R"({"goldNum":99999999999})", "goldNum", kMaxCount,
     "=== LoadPlayerData - goldNum 99999999999 is out of range (0 to 1000000000); mended to "
     "1000000000"},
    {R"({"currentRuby":-1})", "currentRuby", 0,
     "=== LoadPlayerData - currentRuby -1 is out of range (0 to 1000000000); mended to 0"},
    {R"({"loginCount":18446744073709551615})", "loginCount", kMaxCount,
     "=== LoadPlayerData - loginCount 18446744073709551615 is out of range (0 to 1000000000); "
     "mended to 1000000000"},
    {R"({"timeFirstLogin":-7})", "timeFirstLogin", 0,
     "=== LoadPlayerData - timeFirstLogin -7 is out of range (0 to 2650467743999999999); mended to "
     "0"},
    {R"({"spinFree":1e300})", "spinFree", kMaxCount,
     "=== LoadPlayerData - spinFree 1e+300 is out of range (0 to 1000000000); mended to "
     "1000000000"},
    {R"({"listOwn":[{"currency":1,"num":1},{"currency":9,"num":1}]})", "owned", 1,
     "=== LoadPlayerData - listOwn[1].currency 9 is not a currency (1 to 6); the entry is dropped"},
    {R"({"listOwn":[{"currency":1e10,"num":1}]})", "owned", 0,
     "=== LoadPlayerData - listOwn[0].currency 10000000000.0 is not a currency (1 to 6); the entry "
     "is dropped"},
    {R"({"listOwn":[{"currency":1,"num":1},{"currency":1,"num":2}]})", "owned", 1,
     "=== LoadPlayerData - listOwn[1].currency 1 is owned twice; the entry is dropped"},
    {R"({"listOwn":[{"currency":2,"num":1}]})", "owned", 0,
     "=== LoadPlayerData - listOwn[0].currency 2 has no note table; the entry is dropped"},
    {R"({"listOwn":[{"currency":3,"num":7}]})", "ownedNum", 5,
     "=== LoadPlayerData - listOwn[0].num 7 is not a denomination of EUR; mended to 5"},
    {R"({"listOwn":[{"currency":1,"num":1e10}]})", "ownedNum", 5,
     "=== LoadPlayerData - listOwn[0].num 10000000000.0 is not a denomination of USD; mended to 5"},
    {R"({"listTasks":[{"type":42}]})", "taskType", 7,
     "=== LoadPlayerData - listTasks[0].type 42 is out of range (0 to 7); mended to 7"},
    {R"({"listTasks":[{"level":-2}]})", "taskLevel", 0,
     "=== LoadPlayerData - listTasks[0].level -2 is out of range (0 to 1000000000); mended to 0"},
};

TEST(RecordCheckTest, EachHostileValueIsMendedToTheNearestSoundOneWithOneLine) {
  const Configuration tables = Tables();
  // Ties the worked-out constant to the code. If Tables() changes, the test stops here with one
  // clear failure instead of failing in each currentMile case.
  ASSERT_EQ(HighestReachableMile(tables), kTopMile);
  for (const Hostile& c : kHostile) {
    SCOPED_TRACE(c.json);
    const RecordReading reading = ReadPlayerRecord(c.json, &tables);
    ASSERT_TRUE(reading.record) << reading.problem;
    // A float widens to double without change, so even FLT_MAX compares equal.
    EXPECT_DOUBLE_EQ(FieldOf(*reading.record, c.field), c.mended);
    EXPECT_EQ(reading.mended, std::vector<std::string>{c.line});

    // What was mended is saved as it reads: it loads again to the same record, unmended.
    const std::string saved = kx::json::WriteRecord(*reading.record);
    // The JSON library writes an infinite or NaN float as null, and null cash would be mended
    // again on the next load.
    EXPECT_EQ(saved.find("null"), std::string::npos) << saved;
    // Mending has to settle in one pass. If a mended value still broke a rule, each start of the
    // game would report the record anew.
    const RecordReading again = ReadPlayerRecord(saved, &tables);
    ASSERT_TRUE(again.record);
    EXPECT_TRUE(again.mended.empty()) << again.mended.front();
    EXPECT_EQ(kx::json::WriteRecord(*again.record), saved);
  }
}

// The ends of the ranges are sound: level 2, milestone 120 and the largest timeFirstLogin pass. So
// does a speed of 2.0 at level 2, whose own speed is 6, because a speed need only be above 0 and
// at most 6. In the second text, 3.0 and 1e2 are whole numbers despite the point and the exponent.
TEST(RecordCheckTest, SoundRecordsAndWholeNumbersWrittenAsFloatsPassUnmended) {
  const Configuration tables = Tables();
  // 3.4028235e+38 is how the largest float is written, but read as a double it lies slightly above
  // that float (about 3.40282347e+38). Comparing the double directly with FLT_MAX would therefore
  // report a sound record.
  const char* sound[] = {
      R"({"totalMoney":3.4028235e+38,"currentMoney":12.5,"notePerSecsIdle":2.0,"speedIdx":2,)"
      R"("listOwn":[{"currency":3,"num":10},{"currency":1,"num":5}],"currentMile":120,)"
      R"("timeFirstLogin":2650467743999999999})",
      R"({"robotNum":3.0,"goldNum":1e2})",
      "{}",
  };
  for (const char* text : sound) {
    SCOPED_TRACE(text);
    const RecordReading reading = ReadPlayerRecord(text, &tables);
    ASSERT_TRUE(reading.record) << reading.problem;
    EXPECT_TRUE(reading.mended.empty()) << reading.mended.front();
  }
  EXPECT_EQ(ReadPlayerRecord(R"({"goldNum":1e2})", &tables).record->goldNum, 100);
}

TEST(RecordCheckTest, WithoutTablesOnlyTheFixedRangesApply) {
  // Level 7 is kept although Tables() ends at 2, since with a null pointer there is no wallet
  // table to hold it against. The single line is for robotNum, whose range does not depend on the
  // tables.
  const RecordReading reading =
      ReadPlayerRecord(R"({"speedIdx":7,"notePerSecsIdle":2.5,"robotNum":-1})", nullptr);
  ASSERT_TRUE(reading.record);
  EXPECT_EQ(reading.record->speedIdx, 7);
  EXPECT_FLOAT_EQ(reading.record->notePerSecsIdle, 2.5f);
  EXPECT_EQ(reading.mended.size(), 1u);
}

TEST(RecordCheckTest, WhatIsNotARecordIsNotMended) {
  // A list, a torn object, no text, and a stray byte in front of an object: none of them yields an
  // object whose values could be mended one by one. A bad byte inside a string is another matter;
  // the record then still loads, as a case in kWrongKinds shows.
  for (const char* text : {"[1]", "{", "", "\xff{}"}) {
    const RecordReading reading = ReadPlayerRecord(text, nullptr);
    EXPECT_FALSE(reading.record) << text;
    EXPECT_TRUE(reading.mended.empty()) << text;
    EXPECT_FALSE(reading.problem.empty()) << text;
  }
}

// A sound record of a player some way in; each case below spoils one value of it.
constexpr const char* kSoundRecord =
    R"({"totalMoney":500.0,"currentMoney":120.5,"notePerSecsIdle":4.0,"speedIdx":1,)"
    R"("listOwn":[{"currency":1,"num":2},{"currency":3,"num":10}],"robotNum":3,"goldNum":2,)"
    R"("currentMile":1,"currentRuby":40,"loginCount":5,"timeFirstLogin":132000000000000000,)"
    R"("spinFree":1,"listTasks":[{"type":1,"day":1,"itemName":"wallet","targetLevel":3,)"
    R"("level":1,"content":"Reach level 3","isCompleted":false,"img":"task_wallet"}]})";

// The pointer drives both sides of the test: it says where to spoil the input and which part of
// the sound record to change for the expected output. In /listOwn/1/num the parts are a key, a
// list index and a key. The hostile text is raw, so a JSON string has to bring its own quotes.
struct WrongKind {
  const char* at;        // JSON pointer of the spoiled value
  const char* hostile;   // the JSON text put there, as the file holds it
  const char* expected;  // the value read back, as JSON; nullptr: the entry is dropped
  const char* line;      // the one line, after "=== LoadPlayerData - "
};

// With no number to limit, a value falls to its default, such as 0, false or an empty list. Two
// take a value from the tables instead: the speed becomes 4.0, that of the record's level 1, and
// the EUR note becomes 5, the first one. A currency that cannot be read drops its entry, whereas a
// task keeps its place with the bad field reset, unless the entry is no object at all. A string
// with a bad byte keeps the rest of its text.
const WrongKind kWrongKinds[] = {
    {"/totalMoney", R"("lots")", "0.0",
     R"(totalMoney "lots" cannot be read (type must be number, but is string); mended to 0.0)"},
    {"/currentMoney", "true", "0.0",
     "currentMoney true cannot be read (type must be number, but is boolean); mended to 0.0"},
    {"/notePerSecsIdle", R"("4")", "4.0", R"(notePerSecsIdle "4" is not a number; mended to 4.0)"},
    {"/speedIdx", R"("3")", "0",
     R"(speedIdx "3" cannot be read (type must be number, but is string); mended to 0)"},
    {"/listOwn", "{}", "[]", "listOwn {} is not a list; mended to []"},
    {"/listOwn/1", "null", nullptr,
     "listOwn[1] null is not a currency entry; the entry is dropped"},
    {"/listOwn/1/currency", R"("3")", nullptr,
     R"(listOwn[1].currency "3" is not a currency (1 to 6); the entry is dropped)"},
    {"/listOwn/1/num", R"("10")", "5",
     R"(listOwn[1].num "10" is not a denomination of EUR; mended to 5)"},
    {"/robotNum", "null", "0",
     "robotNum null cannot be read (type must be number, but is null); mended to 0"},
    {"/goldNum", "false", "0",
     "goldNum false cannot be read (type must be number, but is boolean); mended to 0"},
    {"/currentMile", "{}", "0",
     "currentMile {} cannot be read (type must be number, but is object); mended to 0"},
    {"/currentRuby", R"("40")", "0",
     R"(currentRuby "40" cannot be read (type must be number, but is string); mended to 0)"},
    {"/loginCount", "[5]", "0",
     "loginCount [5] cannot be read (type must be number, but is array); mended to 0"},
    {"/timeFirstLogin", R"("soon")", "0",
     R"(timeFirstLogin "soon" cannot be read (type must be number, but is string); mended to 0)"},
    {"/spinFree", "null", "0",
     "spinFree null cannot be read (type must be number, but is null); mended to 0"},
    {"/listTasks", R"("none")", "[]", R"(listTasks "none" is not a list; mended to [])"},
    {"/listTasks/0", "7", nullptr, "listTasks[0] 7 is not an entry; the entry is dropped"},
    {"/listTasks/0/type", R"("WALLET")", "0",
     R"(listTasks[0].type "WALLET" cannot be read (type must be number, but is string); mended to 0)"},
    {"/listTasks/0/day", "null", "0",
     "listTasks[0].day null cannot be read (type must be number, but is null); mended to 0"},
    {"/listTasks/0/itemName", "5", R"("")",
     R"(listTasks[0].itemName 5 cannot be read (type must be string, but is number); mended to "")"},
    {"/listTasks/0/targetLevel", R"("3")", "0",
     R"(listTasks[0].targetLevel "3" cannot be read (type must be number, but is string); mended to 0)"},
    {"/listTasks/0/level", "[]", "0",
     "listTasks[0].level [] cannot be read (type must be number, but is array); mended to 0"},
    {"/listTasks/0/content", "{}", R"("")",
     R"(listTasks[0].content {} cannot be read (type must be string, but is object); mended to "")"},
    {"/listTasks/0/content", "\"Reach \xff level 3\"", R"("Reach \ufffd level 3")",
     R"(listTasks[0].content "Reach \ufffd level 3" held bytes that are not UTF-8 text; mended to "Reach \ufffd level 3")"},
    {"/listTasks/0/isCompleted", "1", "false",
     "listTasks[0].isCompleted 1 cannot be read (type must be boolean, but is number); mended to "
     "false"},
    {"/listTasks/0/img", "null", R"("")",
     R"(listTasks[0].img null cannot be read (type must be string, but is null); mended to "")"},
};

// The sound record's text with the value at `at` replaced by raw `hostile` text (which may be
// anything, bytes that are not UTF-8 too).
std::string Spoiled(const char* at, const char* hostile) {
  // ordered_json keeps the keys in the order of the text; the plain json type would sort them.
  auto json = nlohmann::ordered_json::parse(kSoundRecord);
  // A placeholder string is needed because the library cannot carry the hostile text itself:
  // dump() throws on a string that is not valid UTF-8.
  json[nlohmann::ordered_json::json_pointer(at)] = "@@spoiled@@";
  std::string text = json.dump();
  // The quotes belong to the mark, so they go with it and the hostile text stands bare in the
  // record.
  const std::string mark = "\"@@spoiled@@\"";
  // If the mark were not found, replace would throw out_of_range, so a case cannot quietly run on
  // the sound record.
  return text.replace(text.find(mark), mark.size(), hostile);
}

TEST(RecordCheckTest, AValueOfTheWrongKindTakesItsDefaultAndTheRestOfTheRecordLoads) {
  const Configuration tables = Tables();
  for (const WrongKind& c : kWrongKinds) {
    SCOPED_TRACE(std::string(c.at) + " = " + c.hostile);
    const RecordReading reading = ReadPlayerRecord(Spoiled(c.at, c.hostile), &tables);
    ASSERT_TRUE(reading.record) << reading.problem;
    // Comparing the whole list shows that the spoiled value gives one line and that its neighbours
    // give none.
    EXPECT_EQ(reading.mended,
              std::vector<std::string>{std::string("=== LoadPlayerData - ") + c.line});

    // Everything else is the sound record's, keys in the same order.
    auto expected = nlohmann::ordered_json::parse(kSoundRecord);
    const nlohmann::ordered_json::json_pointer at(c.at);
    if (c.expected) {
      // Parsed from text and not set as a number, so that 0.0 stays a float and is dumped as 0.0;
      // as an integer it would be dumped as 0 and the texts would differ.
      expected[at] = nlohmann::ordered_json::parse(c.expected);
    } else {
      // The list entry goes: the one pointed at, or the one holding the field pointed at.
      auto entry = at;
      // Climbs until the last part of the pointer is all digits, which is a list index:
      // /listOwn/1/currency becomes /listOwn/1, while /listTasks/0 stays as it is. A case without
      // an expected value must therefore point into a list; any other pointer would climb to the
      // root, where back() throws.
      while (entry.back().find_first_not_of("0123456789") != std::string::npos)
        entry = entry.parent_pointer();
      // Erasing from an array takes a number, hence the conversion of the index text. Removing the
      // one task leaves an empty list and not a missing key.
      expected[entry.parent_pointer()].erase(std::stoul(entry.back()));
    }
    EXPECT_EQ(kx::json::WriteRecord(*reading.record), expected.dump());
  }
}

// The loader: the lines go to the log, the file as it was is kept aside first, then the
// mended record is written over it.
class MendedSaveTest : public testing::Test {
 protected:
  // Logged out, the loader reads the file that the test writes and no cloud copy. The tables have
  // to be installed before the load, as the loader is not handed any.
  void SetUp() override {
    previous_ = kx::storage::DataFolder();
    kx::storage::SetDataFolder(folder_.Path());
    PlayfabService::PlayfabServiceManager::Run().IsLoggedIn = false;
    Configuration::Install(Tables());
  }
  void TearDown() override {
    // The installed tables are global like the data folder, so both are undone, or later tests
    // would load records against these limits.
    Configuration::Unload();
    kx::storage::SetDataFolder(previous_);
  }
  fs::path SaveFile() const { return folder_.Path() / "PlayerData.txt"; }
  // The prefix tells the two outcomes apart: a file whose values were mended is kept as "mended-",
  // one that is no record at all as "bad-".
  std::vector<fs::path> Kept(std::string_view prefix) const {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder_.Path()))
      if (entry.path().filename().string().starts_with(prefix)) kept.push_back(entry.path());
    return kept;
  }

  kx::engine::Engine engine_;
  kx::test::ScratchFolder folder_{"mended_save"};
  fs::path previous_;
};

TEST_F(MendedSaveTest, TheOriginalIsKeptAsideAndTheMendedRecordWritten) {
  // One sound value that has to survive, one too high and one below zero.
  const std::string hostile = R"({"totalMoney":250.0,"currentMile":1e10,"robotNum":-4})";
  std::ofstream(SaveFile()) << hostile;
  kx::log::Capture capture;
  const PlayerData p = LoadSaveData::LoadPlayerData();
  EXPECT_FLOAT_EQ(p.totalMoney, 250.0f);
  EXPECT_EQ(p.currentMile, kTopMile);
  EXPECT_EQ(p.robotNum, 0);
  // The lines follow the order of the record's fields and not that of the file: currentMile comes
  // first in the text above, but robotNum is reported first.
  EXPECT_EQ(capture.Texts(kx::log::Level::Error),
            (std::vector<std::string>{
                "=== LoadPlayerData - robotNum -4 is out of range (0 to 1000000000); mended to 0",
                "=== LoadPlayerData - currentMile 10000000000.0 is out of range (0 to 120); mended "
                "to 120"}));
  const auto kept = Kept("PlayerData.txt.mended-");
  ASSERT_EQ(kept.size(), 1u);
  // The copy holds the original text unchanged, so the values that mending replaced are not lost.
  EXPECT_EQ(kx::storage::ReadWholeFile(kept[0]), hostile);
  // The file must hold the very record that was returned, so the game and the disk start out the
  // same.
  EXPECT_EQ(kx::storage::ReadWholeFile(SaveFile()), kx::json::WriteRecord(p));

  // The next start finds a sound file: nothing more to mend or keep.
  kx::log::Capture next;
  LoadSaveData::LoadPlayerData();
  EXPECT_TRUE(next.Texts(kx::log::Level::Error).empty());
  EXPECT_EQ(Kept("PlayerData.txt.mended-").size(), 1u);
}

TEST_F(MendedSaveTest, AWronglyTypedValueCostsOnlyItselfAndTheFileKeepsItsShape) {
  // Two faults in one file: a null count, and a byte that cannot occur in UTF-8. The second goes
  // in by replacing text, for the same reason as in Spoiled.
  std::string hostile = Spoiled("/robotNum", "null");
  const std::string byte = "\"Reach level 3\"";
  // The space after \xc0 ends the escape; a hex digit directly behind it would be read as part of
  // the same character.
  hostile.replace(hostile.find(byte), byte.size(), "\"Reach \xc0 level 3\"");
  std::ofstream(SaveFile()) << hostile;
  kx::log::Capture capture;
  const PlayerData p = LoadSaveData::LoadPlayerData();
  EXPECT_EQ(p.robotNum, 0);
  EXPECT_EQ(p.currentRuby, 40);
  EXPECT_EQ(p.loginCount, 5);
  ASSERT_EQ(p.listTasks.size(), 1u);
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. It stands in for the one bad
  // byte, and the words around it are kept.
  EXPECT_EQ(p.listTasks[0]->content, "Reach \xEF\xBF\xBD level 3");
  // One line for each of the two faults; the sound fields add none.
  EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 2u);

  const auto kept = Kept("PlayerData.txt.mended-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kx::storage::ReadWholeFile(kept[0]), hostile);
  // Written back with every key of the save file, in its order.
  const auto saved = nlohmann::ordered_json::parse(*kx::storage::ReadWholeFile(SaveFile()));
  // Collected in the order the keys have in the file, so the comparison fails on a moved key as
  // well as on a missing or an extra one.
  std::vector<std::string> keys;
  for (const auto& [key, value] : saved.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"totalMoney", "currentMoney", "notePerSecsIdle",
                                            "speedIdx", "listOwn", "robotNum", "goldNum",
                                            "currentMile", "currentRuby", "loginCount",
                                            "timeFirstLogin", "spinFree", "listTasks"}));
}

}  // namespace
}  // namespace Kestrix
