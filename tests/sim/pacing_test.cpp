/*
 * Checks the pacing rules from their text to their verdict: a line is parsed into a kind, a limit,
 * a window and a quantile, then measured against groups of players and judged. The players are
 * built by hand with purchases at chosen minutes, so each expected figure can be worked out on
 * paper. Players must be grouped before a check can run, and a check looks up its group by policy.
 * Further tests read the pacing files in the balance folder and pin down the quantile arithmetic
 * that the verdicts rest on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/pacing.h"

namespace kx::sim {
namespace {

// A player made by hand: a sample a minute, purchases (wallet levels) at the given minutes.
PlayerResult Player(std::uint64_t seed, std::vector<double> walletAt, double minutes = 60.0,
                    int adverts = 0) {
  PlayerResult player;
  player.spec.seed = seed;
  player.spec.policy = *PolicyByName("diligent", nullptr);
  // Both ends are included: 60 minutes give 61 samples, at 0 s through 3600 s, so the last one
  // stands at the full span.
  for (int m = 0; m <= static_cast<int>(minutes); ++m) {
    Sample s;
    s.seconds = m * 60.0;
    // A running total, not a count per minute. With 30 adverts over 60 minutes, minute 20 shows 10
    // and minute 60 shows all 30; fractions are cut off.
    s.advertsWatched = static_cast<int>(adverts * m / minutes);
    // Affordable on even minutes and not on odd ones. The dead time and unbought expectations
    // below both follow from this alternation.
    s.affordable = m % 2 == 0;
    player.samples.push_back(s);
  }
  std::int64_t level = 0;
  // Levels are numbered 1, 2, 3 in list order, so walletAt has to be given in ascending minutes
  // for the events to run forward in time.
  for (double at : walletAt) player.events.push_back({at * 60.0, "wallet", "", ++level});
  return player;
}

// Times come out in minutes whatever unit the line uses, so 1 hour reads as 60 and the first 2
// hours as 120. A window of 0 means the line named none. The median is 0.5, p90 is 0.9 and every
// is 1.0, also for the not before and at least kinds: parsing does not turn the quantile round.
TEST(SimPacing, LinesReadAsTheDesignerWritesThem) {
  struct Case {
    const char* line;
    PacingCheck::Kind kind;
    double limit, window, quantile;
  };
  using K = PacingCheck::Kind;
  for (const Case c : {
           Case{"wallet level 5 before 15 minutes for the median diligent player", K::ReachBefore,
                15, 0, 0.5},
           Case{"milestone 3 before 1 hour for p90 idle players", K::ReachBefore, 60, 0, 0.9},
           Case{"no gap between purchases over 10 minutes in the first hour for the median "
                "diligent player",
                K::NoGapOver, 10, 60, 0.5},
           Case{"adverts per hour at most 30 for every refuser player", K::AdvertsAtMost, 30, 0,
                1.0},
           Case{"adverts per hour at least 5 in the first 2 hours for the median diligent player",
                K::AdvertsAtLeast, 5, 120, 0.5},
           Case{"dead time at most 20 minutes in the first 2 hours for p75 spender", K::DeadAtMost,
                20, 120, 0.75},
           Case{"wallet level 5 not before 3 minutes for the median diligent player",
                K::ReachNotBefore, 3, 0, 0.5},
           Case{"milestone 4 not before 1 hour for every idle player", K::ReachNotBefore, 60, 0,
                1.0},
           Case{"mean gap between purchases at least 1 minute in the first hour for p90 diligent "
                "players",
                K::MeanGapAtLeast, 1, 60, 0.9},
           Case{"mean gap between purchases at most 5 minutes for the median diligent player",
                K::MeanGapAtMost, 5, 0, 0.5},
           Case{"no upgrade left affordable over 10 minutes for every diligent player",
                K::UnboughtOver, 10, 0, 1.0},
       }) {
    std::string error;
    const std::optional<PacingCheck> check = ParsePacingLine(c.line, &error);
    ASSERT_TRUE(check) << c.line << ": " << error;
    EXPECT_EQ(check->kind, c.kind) << c.line;
    EXPECT_DOUBLE_EQ(check->limit, c.limit) << c.line;
    EXPECT_DOUBLE_EQ(check->window, c.window) << c.line;
    EXPECT_DOUBLE_EQ(check->quantile, c.quantile) << c.line;
  }
}

TEST(SimPacing, ALineThatSaysSomethingElseIsAnErrorWithItsLineNumber) {
  std::vector<std::string> errors;
  const auto checks = ParsePacing(
      "# the authored economy\n\nwallet level 2 before 5 minutes for the median diligent player\n"
      "wallet level two before 5 minutes for the median diligent player\n"
      "milestone 3 before 10 for the median diligent player\n"
      "milestone 3 before 10 minutes for the median whale player\n"
      "milestone 3 before 10 minutes for the p101 diligent player\n"
      "cash 5 before 10 minutes for the median diligent player\n",
      &errors);
  EXPECT_EQ(checks.size(), 1u);
  ASSERT_EQ(errors.size(), 5u);
  // rfind from position 0 can match only at the very start, so the message must open with the line
  // number.
  EXPECT_EQ(errors[0].rfind("line 4:", 0), 0u) << errors[0];
  EXPECT_NE(errors[2].find("whale"), std::string::npos) << errors[2];
  EXPECT_EQ(errors[4].rfind("line 8:", 0), 0u) << errors[4];
}

TEST(SimPacing, ACheckThatShouldFailDoes) {
  // Wallet level 3 at minutes 12, 20, 40 and never: median 30, worst never.
  std::vector<PlayerResult> players = {Player(1, {2, 5, 12}), Player(2, {3, 8, 20}),
                                       Player(3, {10, 30, 40}), Player(4, {1})};
  // All four players share the diligent policy, so they land in one group and each quantile below
  // is taken over four values.
  const std::vector<Group> groups = GroupPlayers(players);
  struct Case {
    const char* line;
    bool holds;
    double measured;
  };
  // Measured is compared for failing lines too, so a right verdict with a wrong figure is caught.
  // A value equal to the limit holds, as 30 before 30 shows. The stretch from the last purchase to
  // the window's end counts as a gap: purchases at 2, 5 and 12 leave 18 of 30 minutes. Sorted, the
  // longest gaps are 12, 18, 20 and 29, with median 19. For p75 not before, the quantile is taken
  // at 0.25 of 12, 20, 40 and never: 12 + 0.75 * 8 = 18.
  for (const Case c : {
           Case{"wallet level 3 before 30 minutes for the median diligent player", true, 30.0},
           Case{"wallet level 3 before 29 minutes for the median diligent player", false, 30.0},
           Case{"wallet level 3 before 60 minutes for every diligent player", false, kNever},
           Case{"wallet level 1 before 10 minutes for every diligent player", true, 10.0},
           // Longest stretches without a purchase in the first 30 min: 18, 12, 20, 29.
           Case{"no gap between purchases over 20 minutes in the first 30 minutes for the median "
                "diligent player",
                true, 19.0},
           Case{"no gap between purchases over 20 minutes in the first 30 minutes for every "
                "diligent player",
                false, 29.0},
           // Not before: the pNN player counts from the fastest up, every player is the fastest.
           Case{"wallet level 3 not before 15 minutes for the median diligent player", true, 30.0},
           Case{"wallet level 3 not before 13 minutes for every diligent player", false, 12.0},
           Case{"wallet level 3 not before 18 minutes for p75 diligent players", true, 18.0},
           Case{"wallet level 2 not before 60 minutes for p25 diligent players", true, kNever},
           // Mean gaps in the first 30 minutes: 30/3, 30/3, 30/2, 30/1.
           Case{"mean gap between purchases at least 10 minutes in the first 30 minutes for every "
                "diligent player",
                true, 10.0},
           Case{"mean gap between purchases at most 12 minutes in the first 30 minutes for the "
                "median diligent player",
                false, 12.5},
           // Something affordable every other minute, never bought: stretches of a minute.
           Case{"no upgrade left affordable over 1 minute for every diligent player", true, 1.0},
       }) {
    std::string error;
    const std::optional<PacingCheck> check = ParsePacingLine(c.line, &error);
    ASSERT_TRUE(check) << error;
    // Checked one line at a time, so the single outcome surely belongs to this case.
    const std::vector<PacingOutcome> outcomes = CheckPacing({*check}, groups);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].holds, c.holds) << c.line << ": " << outcomes[0].detail;
    EXPECT_DOUBLE_EQ(outcomes[0].measured, c.measured) << c.line;
  }
}

// The three players watch 10, 30 and 50 adverts in one hour. The median is 30, every at most is
// judged by the 50 and every at least by the 10.
TEST(SimPacing, AdvertsAndDeadTimeAndAPolicyWithNoPlayers) {
  std::vector<PlayerResult> players = {Player(1, {}, 60.0, 10), Player(2, {}, 60.0, 30),
                                       Player(3, {}, 60.0, 50)};
  const std::vector<Group> groups = GroupPlayers(players);
  auto outcome = [&](const char* line) {
    std::string error;
    const std::optional<PacingCheck> check = ParsePacingLine(line, &error);
    EXPECT_TRUE(check) << error;
    // at(0) throws on an empty list, which ends the test as a failure.
    return CheckPacing({*check}, groups).at(0);
  };
  EXPECT_TRUE(outcome("adverts per hour at most 30 for the median diligent player").holds);
  EXPECT_FALSE(outcome("adverts per hour at most 30 for every diligent player").holds);
  // At least: every player means the one who watched fewest.
  EXPECT_TRUE(outcome("adverts per hour at least 10 for every diligent player").holds);
  EXPECT_FALSE(outcome("adverts per hour at least 11 for every diligent player").holds);
  // Nothing affordable every other minute: half the hour.
  EXPECT_DOUBLE_EQ(outcome("dead time at most 30 minutes for the median diligent player").measured,
                   30.0);
  EXPECT_FALSE(outcome("dead time at most 29 minutes for the median diligent player").holds);
  // No player here is idle. A check with nobody to measure has to fail and say why, or a policy
  // left out of a study would pass unnoticed.
  const PacingOutcome none = outcome("adverts per hour at most 30 for the median idle player");
  EXPECT_FALSE(none.holds);
  EXPECT_NE(none.detail.find("no idle players"), std::string::npos) << none.detail;
}

// Runs the parser over the real balance files, so a typing slip in either one shows up here with
// its line number.
TEST(SimPacing, TheAuthoredEconomysPacingFilesReadWithoutAnError) {
  for (const char* name : {"pacing.txt", "pacing-quick.txt"}) {
    std::ifstream in(std::filesystem::path(KESTRIX_SOURCE_DIR) / "balance" / name);
    ASSERT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    const std::vector<PacingCheck> checks = ParsePacing(text.str(), &errors);
    EXPECT_TRUE(errors.empty()) << name << ": " << (errors.empty() ? "" : errors.front());
    EXPECT_GE(checks.size(), 6u) << name;
    // Each flag stays true once a matching check is found, so the order of lines in the file does
    // not matter.
    bool wallet = false, gap = false;
    for (const PacingCheck& check : checks) {
      wallet = wallet || (check.kind == PacingCheck::Kind::ReachBefore && check.level == "wallet");
      gap = gap || check.kind == PacingCheck::Kind::NoGapOver;
    }
    EXPECT_TRUE(wallet && gap) << name << " guards wallet levels and gaps between purchases";
  }
}

// An even count averages the middle pair, giving 2.5 for 1 to 4. Input need not be sorted: 4, 1
// and never has 4 in the middle. That case must also give exactly 4, since interpolating by zero
// times infinity would yield NaN. Never sorts last and makes the median infinite once it reaches
// the middle, and an empty list gives NaN instead of a number that could pass for a measurement.
TEST(SimAnalysis, QuantilesCountNeverAsLongest) {
  EXPECT_DOUBLE_EQ(Quantile({1, 2, 3, 4}, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(Quantile({4, 1, kNever}, 0.5), 4.0);
  EXPECT_TRUE(std::isinf(Quantile({4, kNever, kNever}, 0.5)));
  EXPECT_TRUE(std::isnan(Quantile({}, 0.5)));
}

}  // namespace
}  // namespace kx::sim
