#include <gtest/gtest.h>

#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "sim/player_run.h"
#include "support/scratch_folder.h"

namespace kx::sim {
namespace {

TEST(SimPolicy, KnownNamesAndAnUnknownOne) {
  for (const std::string& name : PolicyNames()) EXPECT_TRUE(PolicyByName(name, nullptr)) << name;
  std::string error;
  EXPECT_FALSE(PolicyByName("whale", &error));
  EXPECT_NE(error.find("diligent"), std::string::npos) << error;
  EXPECT_EQ(PolicyByName("refuser", nullptr)->advertAcceptChance, 0.0);
  EXPECT_GT(PolicyByName("diligent", nullptr)->advertAcceptChance, 0.0);
}

TEST(SimPolicy, TheIdlePlayerComesByForAFewMinutesAFewTimesADayDayAfterDay) {
  const Policy idle = *PolicyByName("idle", nullptr);
  // Two hours at the game: 24 visits of five minutes, four a day, over six days.
  const std::vector<Visit> visits = PlanVisits(idle, 7200.0);
  ASSERT_EQ(visits.size(), 24u);
  for (std::size_t i = 0; i < visits.size(); ++i) {
    EXPECT_EQ(visits[i].day, static_cast<int>(i / 4)) << i;
    EXPECT_EQ(visits[i].minuteOfDay, idle.visitsAt[i % 4]) << i;
    EXPECT_DOUBLE_EQ(visits[i].seconds, 300.0) << i;
    EXPECT_DOUBLE_EQ(visits[i].playedBefore, 300.0 * static_cast<double>(i)) << i;
  }
  EXPECT_EQ(VisitClockStart(visits[1]), "2027-01-04T12:30");
  EXPECT_EQ(VisitClockStart(visits[7]), "2027-01-04T21:30");
  // A span that ends inside a visit cuts it short.
  const std::vector<Visit> short_ = PlanVisits(idle, 400.0);
  ASSERT_EQ(short_.size(), 2u);
  EXPECT_DOUBLE_EQ(short_[1].seconds, 100.0);
  // The others sit through: one visit of the whole span, at the calendar's start.
  const std::vector<Visit> sitting = PlanVisits(*PolicyByName("diligent", nullptr), 7200.0);
  ASSERT_EQ(sitting.size(), 1u);
  EXPECT_DOUBLE_EQ(sitting[0].seconds, 7200.0);
  EXPECT_EQ(VisitClockStart(sitting[0]), kCalendarStart);
}

TEST(SimPolicy, VisitsReportsAddUpTheirCounts) {
  nlohmann::ordered_json total = nlohmann::ordered_json::object();
  AddUpReports(total, {{"taps", 3}, {"tapsPerSecond", 1.0}, {"spending", {{"cashPurchases", 2}}}});
  AddUpReports(total, {{"taps", 4}, {"tapsPerSecond", 1.0}, {"spending", {{"cashPurchases", 1}}}});
  EXPECT_EQ(total["taps"], 7);
  EXPECT_EQ(total["tapsPerSecond"], 1.0);
  EXPECT_EQ(total["spending"]["cashPurchases"], 3);
}

// Real short games: what each policy chose shows in its tapper's counts and in the series.
class SimPlayer : public testing::Test {
 protected:
  SimPlayer() : previousFolder_(storage::DataFolder()) {}
  ~SimPlayer() override {
    storage::SetDataFolder(previousFolder_);
    storage::ReopenSettings();
  }
  PlayerResult Play(const std::string& policy, double seconds, std::uint64_t seed) {
    folders_.emplace_back(std::make_unique<kx::test::ScratchFolder>("sim"));
    PlayerSpec spec;
    spec.seed = seed;
    spec.policy = *PolicyByName(policy, nullptr);
    spec.dataDir = folders_.back()->Path() / "player";
    spec.seconds = seconds;
    spec.sampleSeconds = 5.0;
    return RunPlayer(spec);
  }

 private:
  std::filesystem::path previousFolder_;
  std::vector<std::unique_ptr<kx::test::ScratchFolder>> folders_;
};

TEST_F(SimPlayer, TheRefuserClaimsWhereTheDiligentPlayerWatches) {
  const PlayerResult diligent = Play("diligent", 90.0, 7);
  const PlayerResult refuser = Play("refuser", 90.0, 7);
  ASSERT_GT(diligent.bot["doubles"].get<int>(), 0) << diligent.bot.dump();
  EXPECT_EQ(refuser.bot["doubles"].get<int>(), 0) << refuser.bot.dump();
  EXPECT_GT(refuser.bot["claims"].get<int>(), 0) << refuser.bot.dump();
  EXPECT_GT(diligent.samples.back().advertsWatched, 0);
  EXPECT_EQ(refuser.samples.back().advertsWatched, 0);
}

TEST_F(SimPlayer, TheIdlePlayerOpensTheGameVisitByVisitOnOneSave) {
  // 400 s at the game: the 08:00 visit whole and 100 s of the 12:30 one.
  const PlayerResult idle = Play("idle", 400.0, 3);
  EXPECT_EQ(idle.bot["visits"], 2);
  // 1 tap a second, counted over both visits.
  EXPECT_LE(idle.bot["taps"].get<int>(), 401);
  EXPECT_GT(idle.bot["taps"].get<int>(), 150);
  ASSERT_FALSE(idle.samples.empty());
  EXPECT_GT(idle.samples.back().seconds, 380.0) << "play time runs on across visits";
  // The second visit starts from the first one's save: lifetime cash never falls back.
  for (std::size_t i = 1; i < idle.samples.size(); ++i)
    EXPECT_GE(idle.samples[i].earned, idle.samples[i - 1].earned) << idle.samples[i].seconds;
  EXPECT_EQ(idle.errorLines, 0);
}

TEST_F(SimPlayer, TheSpenderBuysPacksThroughTheSheetWhereTheDiligentPlayerBuysNone) {
  const PlayerResult spender = Play("spender", 200.0, 5);
  const PlayerResult diligent = Play("diligent", 200.0, 5);
  // The starter pack at its first look after two minutes, through the shop and the sheet.
  ASSERT_TRUE(spender.bot.contains("packs")) << spender.bot.dump();
  EXPECT_EQ(spender.bot["packs"]["bought"], 1) << spender.bot.dump();
  EXPECT_EQ(spender.samples.back().packs, 1);
  EXPECT_NEAR(spender.samples.back().spent, 1.99, 1e-9);
  int packEvents = 0;
  for (const PlayEvent& e : spender.events)
    if (e.kind == "pack") {
      ++packEvents;
      EXPECT_EQ(e.what, "kestrix.starter_pack");
      EXPECT_GE(e.seconds, 120.0);
    }
  EXPECT_EQ(packEvents, 1);
  EXPECT_FALSE(diligent.bot.contains("packs"));
  EXPECT_EQ(diligent.samples.back().packs, 0);
  EXPECT_EQ(spender.errorLines, 0);
}

TEST_F(SimPlayer, SamplesComeAtTheIntervalAndEventsFollowTheRecord) {
  const PlayerResult player = Play("diligent", 120.0, 11);
  ASSERT_GE(player.samples.size(), 20u);
  for (std::size_t i = 1; i < player.samples.size(); ++i)
    EXPECT_NEAR(player.samples[i].seconds - player.samples[i - 1].seconds, 5.0, 0.05) << i;
  // Every milestone passed is an event at or before the sample that shows it.
  for (const Sample& sample : player.samples) {
    int events = 0;
    for (const PlayEvent& e : player.events)
      if (e.kind == "milestone" && e.seconds <= sample.seconds) ++events;
    EXPECT_EQ(events, sample.milestone) << sample.seconds;
  }
  EXPECT_GT(player.samples.back().milestone, 0);
  // A player's file reads back as it was written.
  std::string error;
  const std::optional<PlayerResult> back = PlayerFromJson(ToJson(player), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(ToJson(*back), ToJson(player));
}

}  // namespace
}  // namespace kx::sim
