// What an absence pays: the wallet's throw over the time away, its share, the cap and the
// minimum; and the authored rules, read or refused.
#include "data/welcome_back.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "data/configuration.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace Kestrix {
namespace {

// USD at rate 1 and EUR at rate 4.
Configuration Tables() {
  Configuration c;
  DollarData usd;
  usd.currency = DollarType::USD;
  usd.rate = 1.0f;
  DollarData eur = usd;
  eur.currency = DollarType::EUR;
  eur.rate = 4.0f;
  c.listCurrency = {usd, eur};
  return c;
}

// A wallet of 2 notes a second throwing $10 and €5 notes: a mean note of (10 + 20) / 2 = 15.
PlayerData Player() {
  PlayerData p;
  p.notePerSecsIdle = 2.0f;
  p.listOwn = {std::make_shared<DollarNoteData>(DollarNoteData{DollarType::USD, 10}),
               std::make_shared<DollarNoteData>(DollarNoteData{DollarType::EUR, 5})};
  return p;
}

TEST(WelcomeBack, TheMeanNoteIsTheMeanOfTheOwnedKinds) {
  EXPECT_FLOAT_EQ(MeanThrownNoteValue(Player(), Tables()), 15.0f);
  EXPECT_FLOAT_EQ(MeanThrownNoteValue(PlayerData{}, Tables()), 0.0f);
}

TEST(WelcomeBack, AnAbsencePaysItsShareOfTheThrowUpToTheCap) {
  const WelcomeBackRules rules{300.0, 0.25, 7200.0};
  struct Case {
    double away;  // seconds
    double paid;  // seconds that pay; -1 when nothing is offered
  };
  const Case cases[] = {
      {-3600.0, -1},                                            // the clock went back
      {0.0, -1},                                                //
      {299.0, -1},                                              // shorter than the minimum
      {300.0, 300.0},                                           // the minimum pays
      {3600.0, 3600.0},   {7200.0, 7200.0}, {10800.0, 7200.0},  // three hours pay the two-hour cap
      {1.0e12, 7200.0},    // a clock moved years forward: still the cap
      {std::nan(""), -1},  //
      {INFINITY, -1},      //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away);
    const auto offer = OfferForAbsence(Player(), Tables(), rules, c.away);
    if (c.paid < 0) {
      EXPECT_FALSE(offer);
      continue;
    }
    ASSERT_TRUE(offer);
    EXPECT_DOUBLE_EQ(offer->secondsAway, c.away);
    EXPECT_DOUBLE_EQ(offer->secondsPaid, c.paid);
    EXPECT_FLOAT_EQ(offer->cash, static_cast<float>(std::floor(2.0 * 15.0 * 0.25 * c.paid)));
  }
}

TEST(WelcomeBack, NothingIsOfferedWhenTheWalletWouldPayNothing) {
  const WelcomeBackRules rules{300.0, 0.25, 7200.0};
  PlayerData stopped = Player();
  stopped.notePerSecsIdle = 0.0f;
  EXPECT_FALSE(OfferForAbsence(stopped, Tables(), rules, 3600.0));
  EXPECT_FALSE(OfferForAbsence(PlayerData{}, Tables(), rules, 3600.0)) << "nothing owned";
  EXPECT_FALSE(OfferForAbsence(Player(), Tables(), {300.0, 0.0, 7200.0}, 3600.0)) << "no share";
}

TEST(WelcomeBack, AuthoredRulesAreReadAndBrokenOnesFallBackToTheDefaults) {
  kx::test::ScratchFolder folder("welcome_back_rules");
  const std::filesystem::path previous = kx::storage::AssetsFolder();
  kx::storage::SetAssetsFolder(folder.Path());
  const auto read = [&](const char* text) {
    EXPECT_TRUE(kx::storage::WriteFileAtomically(folder.Path() / "welcome_back.json", text));
    return ReadWelcomeBackRules();
  };
  const WelcomeBackRules authored =
      read(R"({"minSecondsAway": 60, "share": 0.5, "capSeconds": 600})");
  EXPECT_EQ(authored.minSecondsAway, 60.0);
  EXPECT_EQ(authored.share, 0.5);
  EXPECT_EQ(authored.capSeconds, 600.0);

  const WelcomeBackRules defaults;
  for (const char* broken :
       {"{", R"({"share": "half"})", R"({"share": 1.5})",
        R"({"minSecondsAway": 900, "capSeconds": 600})", R"({"capSeconds": -1})"}) {
    SCOPED_TRACE(broken);
    const int errors = kx::log::ErrorCount();
    const WelcomeBackRules rules = read(broken);
    EXPECT_EQ(rules.share, defaults.share);
    EXPECT_EQ(rules.capSeconds, defaults.capSeconds);
    EXPECT_GT(kx::log::ErrorCount(), errors) << "a broken table is said";
  }
  kx::storage::SetAssetsFolder(previous);
}

}  // namespace
}  // namespace Kestrix
