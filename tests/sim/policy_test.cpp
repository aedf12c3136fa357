#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "sim/player_run.h"

namespace kx::sim {
namespace {

TEST(SimPolicy, KnownNamesAndAnUnknownOne) {
  for (const std::string& name : PolicyNames()) EXPECT_TRUE(PolicyByName(name, nullptr)) << name;
  std::string error;
  EXPECT_FALSE(PolicyByName("whale", &error));
  EXPECT_NE(error.find("diligent"), std::string::npos) << error;
  EXPECT_FALSE(PolicyByName("refuser", nullptr)->watchesAdverts);
  EXPECT_TRUE(PolicyByName("diligent", nullptr)->watchesAdverts);
}

TEST(SimPolicy, TheIdlePlayerComesByForAFewMinutesEveryHalfHour) {
  const Policy idle = *PolicyByName("idle", nullptr);
  const Policy diligent = *PolicyByName("diligent", nullptr);
  struct Case {
    double seconds;
    bool atGame;
  };
  for (const Case c : {Case{0.0, true}, Case{179.0, true}, Case{181.0, false}, Case{1799.0, false},
                       Case{1800.0, true}, Case{1985.0, false}}) {
    EXPECT_EQ(IsAtGame(idle, c.seconds), c.atGame) << c.seconds;
    EXPECT_TRUE(IsAtGame(diligent, c.seconds)) << c.seconds;
  }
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

TEST_F(SimPlayer, TheIdlePlayerTapsOnlyWhileItVisits) {
  const PlayerResult idle = Play("idle", 240.0, 3);
  EXPECT_GT(idle.bot["awayFrames"].get<std::uint64_t>(), 0u);
  // 1 tap a second for the three minutes of its visit, none after.
  EXPECT_LE(idle.bot["taps"].get<int>(), 181);
  EXPECT_GT(idle.bot["taps"].get<int>(), 60);
  for (const Sample& sample : idle.samples) EXPECT_EQ(sample.atGame, sample.seconds < 180.0) << sample.seconds;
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
