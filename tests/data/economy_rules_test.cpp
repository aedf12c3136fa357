/*
 * Checks the economy rules against the small tables of economy_tables.h: which wallet level and
 * which note come next for a player, and whether a price can be paid. Both tests walk a list of
 * cases, build a player with Owning and compare what the economy functions return for it. A null
 * pointer is turned into an empty optional, so that a case can state "there is none" beside
 * ordinary numbers.
 */
#include "data/economy_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "economy_tables.h"

namespace Kestrix {
namespace {

// A note made here is in USD, so a case that asks about JPY or EUR sees a currency the player does
// not own. A usd of 0 leaves listOwn empty.
PlayerData Owning(int speedIdx, int usd, float cash = 0.0f, int rubies = 0) {
  PlayerData p;
  p.speedIdx = speedIdx;
  if (usd > 0)
    p.listOwn.push_back(std::make_shared<DollarNoteData>(DollarNoteData{DollarType::USD, usd}));
  p.currentMoney = cash;
  p.currentRuby = rubies;
  return p;
}

TEST(EconomyRules, TheNextWalletLevelAndTheNextNoteComeFromTheTables) {
  const Configuration tables = test::EconomyTables();
  struct Case {
    const char* what;
    int speedIdx;
    int usd;                         // owned USD denomination (0: none)
    DollarType currency;             // the slot asked about
    std::optional<float> nextSpeed;  // the next wallet level's speed
    std::optional<int> current;      // the owned denomination the table places
    std::optional<int> next;         // the next denomination
  };
  const Case cases[] = {
      {"a new player", 0, 1, DollarType::USD, 4.0f, 1, 2},
      {"the middle of both tables", 1, 2, DollarType::USD, 6.0f, 2, 5},
      {"the top of both tables", 2, 5, DollarType::USD, std::nullopt, 5, std::nullopt},
      {"a level past the table", 7, 5, DollarType::USD, std::nullopt, 5, std::nullopt},
      {"a broken negative level", -1, 1, DollarType::USD, std::nullopt, 1, 2},
      {"a denomination the table lacks counts as its first", 0, 3, DollarType::USD, 4.0f, 1, 2},
      {"a currency not owned starts at its first note", 0, 1, DollarType::JPY, 4.0f, 10, 20},
      {"a currency without notes", 0, 1, DollarType::EUR, 4.0f, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlayerData player = Owning(c.speedIdx, c.usd);
    // The result is the entry after speedIdx: index 0 gives the level of 4 notes per second, index
    // 1 that of 6, and index 2 is the last, so the pointer is null. Null is wanted for -1 too,
    // although -1 + 1 would be a valid index.
    const WalletData* wallet = economy::NextWalletLevel(tables, player);
    EXPECT_EQ(wallet ? std::optional<float>(wallet->speed) : std::nullopt, c.nextSpeed);
    // USD 3 is not among the notes 1, 2 and 5, so its place falls back to 1 and the next note is
    // 2, not 5.
    const economy::NotePlace place = economy::OwnedPlace(tables, player, c.currency);
    EXPECT_EQ(place.Current() ? std::optional<int>(place.Current()->num) : std::nullopt, c.current);
    EXPECT_EQ(place.Next() ? std::optional<int>(place.Next()->num) : std::nullopt, c.next);
  }
  EXPECT_EQ(economy::FirstNote(tables, DollarType::JPY)->num, 10);
  EXPECT_EQ(economy::FirstNote(tables, DollarType::EUR), nullptr);
}

TEST(EconomyRules, APriceIsPaidOnlyWhenBothBalancesCoverIt) {
  struct Case {
    float cash;
    int rubies;
    economy::Price price;
    bool canPay;
  };
  const Case cases[] = {
      {60.0f, 0, {.cash = 60.0f}, true},   // exactly the price
      {59.5f, 0, {.cash = 60.0f}, false},  // half a dollar short
      {0.0f, 3, {.rubies = 3}, true},
      {1000.0f, 2, {.rubies = 3}, false},  // cash does not stand in for rubies
      {0.0f, 0, {}, true},                 // a free upgrade
      {-5.0f, 0, {}, true},                // even from a balance below zero
      {100.0f, 5, {.cash = 50.0f, .rubies = 6}, false},
  };
  for (const Case& c : cases) {
    const PlayerData player = Owning(0, 1, c.cash, c.rubies);
    // A zero part of the price has to pass without a comparison: -5 >= 0 is false, yet the free
    // upgrade must be allowed.
    EXPECT_EQ(economy::CanPay(player, c.price), c.canPay)
        << c.cash << " cash, " << c.rubies << " rubies";
  }
}

}  // namespace
}  // namespace Kestrix
