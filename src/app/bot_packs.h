// BotPacks: a paying player's visits to the shop, through taps like the rest of the tapper.
//
// Off unless the tapper is given a plan (TapperBot::SetPackPlan). With one, every
// kLookSeconds of game time on the floor it asks ChoosePack what to buy now; when the answer
// is a pack it opens the shop (the ruby packs through the ruby count of the top bar, which
// scrolls the shop to them; the other packs through the shop tab, scrolling the list up with
// the wheel when their card is out of sight), taps the pack's price button and, on the
// store's sheet that opens, BUY. The tapper's spending part then takes it home. A sheet it
// did not open is left to the spending part, which cancels it.
//
// What a paying player buys (ChoosePack): nothing in its first minutes, nothing within a
// while of its last pack, nothing past its budget; then the starter pack once, the city box
// once, and after those a small ruby pack each time it is stuck (no upgrade it can pay).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/storage/json_record.h"
#include "platform/ui/hit_test.h"
#include "store/iap.h"

namespace CustomUtils {
class TabController;
class RubyTopBar;
}  // namespace CustomUtils
namespace Kestrix {
class KestrixManager;
}

namespace kx::app {

struct PackPlan {
  double firstAfterSeconds = 120.0;        // of play before the first pack
  double secondsBetween = 600.0;           // at least this long from one pack to the next
  std::int64_t budgetMicros = 20'000'000;  // in millionths of the store's currency, per run
};

// What the player knows when it looks at the shop.
struct PackSituation {
  double seconds = 0.0;           // of play
  double lastPackSeconds = -1.0;  // below 0: none bought yet
  std::int64_t spentMicros = 0;
  bool starterPackBought = false;
  bool cityBoxBought = false;
  bool stuck = false;  // no upgrade affordable in cash or rubies
};

// The pack to buy now, or nothing. `priceMicros` answers a pack's store price (nothing when
// the store does not sell it; such a pack is never chosen).
using PackPrice = std::function<std::optional<std::int64_t>(Vantorgames::IAP::ShopItemType)>;
std::optional<Vantorgames::IAP::ShopItemType> ChoosePack(const PackPlan& plan,
                                                         const PackSituation& now,
                                                         const PackPrice& priceMicros);

class BotPacks {
 public:
  static constexpr double kLookSeconds = 10.0;

  explicit BotPacks(PackPlan plan) : plan_(plan) {}

  struct Counts {
    int shopVisits = 0;  // errands to the shop for a pack
    int buyPresses = 0;  // price buttons pressed
    int confirmed = 0;   // BUY pressed on the sheet
    int bought = 0;      // receipts the store answered for them
    std::int64_t spentMicros = 0;
    int scrolls = 0;  // wheel turns to bring a card into sight
    int givenUp = 0;  // errands that found no card to press
  };

  // BUY on the store's sheet when it shows the pack this bot asked for (`dialogOpen` then
  // set); nothing for any other sheet or while `mayPress` is false.
  std::optional<engine::Vec2> SheetButton(engine::Engine& engine, ui::HitTester& tester,
                                          bool mayPress, bool& dialogOpen);
  // The next tap of a shop errand, or nothing; `busy` is set while an errand holds the shop
  // open (the tapper then taps nothing else).
  std::optional<engine::Vec2> Next(engine::Engine& engine, Kestrix::KestrixManager& manager,
                                   ui::HitTester& tester, double now, bool& busy);

  const Counts& counts() const { return counts_; }
  nlohmann::ordered_json Report() const;

 private:
  enum class Step { None, ToCard, ToSheet };
  bool findScene(engine::Engine& engine);
  std::optional<engine::Vec2> start(engine::Engine& engine, Kestrix::KestrixManager& manager,
                                    ui::HitTester& tester, double now);
  std::optional<engine::Vec2> pressCard(engine::Engine& engine, ui::HitTester& tester, double now);
  void settle(double now);
  void giveUp();

  PackPlan plan_;
  engine::Ref<CustomUtils::TabController> tabs_;
  engine::Ref<CustomUtils::RubyTopBar> rubyBar_;
  Step step_ = Step::None;
  Vantorgames::IAP::ShopItemType wanted_ = Vantorgames::IAP::ShopItemType::StarterPack;
  std::string wantedProduct_;
  double stepSince_ = 0.0;
  double nextLook_ = 0.0;
  double lastPack_ = -1.0;
  bool confirmed_ = false;
  int purchasedBefore_ = 0;  // the store's purchase count when BUY was pressed
  bool starterBought_ = false, cityBoxBought_ = false;
  Counts counts_;
};

KX_JSON_RECORD(BotPacks::Counts, shopVisits, buyPresses, confirmed, bought, spentMicros, scrolls,
               givenUp)

}  // namespace kx::app
