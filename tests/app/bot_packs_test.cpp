// What a paying player buys, and when: the tapper's pack plan.
#include <gtest/gtest.h>

#include "app/bot_packs.h"

namespace kx::app {
namespace {

using Vantorgames::IAP::ShopItemType;

// Prices are in micros, so 1'990'000 is 1.99. An empty answer means the pack is not for sale.
std::optional<std::int64_t> Catalogue(ShopItemType pack) {
  switch (pack) {
    case ShopItemType::StarterPack: return 1'990'000;
    case ShopItemType::CityBox: return 4'990'000;
    case ShopItemType::RubyPack_small: return 990'000;
    default: return std::nullopt;
  }
}

// Differs from Catalogue in the city box alone, so a changed choice can come only from that
// missing price.
std::optional<std::int64_t> NoCityBox(ShopItemType pack) {
  return pack == ShopItemType::CityBox ? std::nullopt : Catalogue(pack);
}

TEST(PackPlanTest, TheStarterPackFirstThenTheCityBoxAndRubiesWhenStuckWithinTimeAndBudget) {
  // The two larger packs cost 1.99 + 4.99 = 6.98 together, so a budget of 8.00 leaves room for one
  // small ruby pack at 0.99 (7.97 in all) but not for a second.
  const PackPlan plan{
      .firstAfterSeconds = 120.0, .secondsBetween = 600.0, .budgetMicros = 8'000'000};
  struct Case {
    const char* what;
    PackSituation now;
    std::optional<ShopItemType> buys;
  };
  const std::optional<ShopItemType> none;
  // Rows sit on both sides of each limit: 119 and 120 for the first pack, 719 and 720 for the 600
  // seconds after the pack at 120. In the last row 700 seconds have passed, so only the budget
  // refuses: 7.97 + 0.99 = 8.96. Keep the order, as the check after the loop picks its situation
  // by index 4.
  const Case cases[] = {
      {"too early", {.seconds = 119.0, .stuck = true}, none},
      {"first sight of the shop: the starter pack, stuck or not",
       {.seconds = 120.0},
       ShopItemType::StarterPack},
      {"starter pack bought, not stuck: nothing",
       {.seconds = 2000.0,
        .lastPackSeconds = 120.0,
        .spentMicros = 1'990'000,
        .starterPackBought = true},
       none},
      {"stuck, but too soon after the last pack",
       {.seconds = 719.0,
        .lastPackSeconds = 120.0,
        .spentMicros = 1'990'000,
        .starterPackBought = true,
        .stuck = true},
       none},
      {"stuck, long enough after: the city box",
       {.seconds = 720.0,
        .lastPackSeconds = 120.0,
        .spentMicros = 1'990'000,
        .starterPackBought = true,
        .stuck = true},
       ShopItemType::CityBox},
      {"both bought, stuck: a small ruby pack",
       {.seconds = 1400.0,
        .lastPackSeconds = 720.0,
        .spentMicros = 6'980'000,
        .starterPackBought = true,
        .cityBoxBought = true,
        .stuck = true},
       ShopItemType::RubyPack_small},
      {"the budget would be passed",
       {.seconds = 2100.0,
        .lastPackSeconds = 1400.0,
        .spentMicros = 7'970'000,
        .starterPackBought = true,
        .cityBoxBought = true,
        .stuck = true},
       none},
  };
  // No purchase carries over between rows; each spells out its own spending and history.
  for (const Case& c : cases) EXPECT_EQ(ChoosePack(plan, c.now, Catalogue), c.buys) << c.what;
  // A pack the store does not sell is never asked for.
  EXPECT_EQ(ChoosePack(plan, cases[4].now, NoCityBox), none);
}

}  // namespace
}  // namespace kx::app
