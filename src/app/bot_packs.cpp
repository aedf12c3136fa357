/*
 * Runs a shop errand as a small state machine: None looks for a pack worth buying and taps the way
 * into the shop, ToCard finds and taps its price button, ToSheet waits for the store. BUY itself
 * is pressed by SheetButton, which sets confirmed_; Next settles the errand once that flag is set
 * and the sheet is gone. Whether the purchase went through is told by comparing the store's
 * purchase count with the one noted at the press. Settling and running out of time both lead back
 * to None.
 */
#include "app/bot_packs.h"

#include <vector>

#include "app/bot_spending.h"
#include "app/bot_targets.h"
#include "features/badges.h"
#include "features/tab_controller.h"
#include "floor/kestrix_manager.h"
#include "platform/sdk/purchases.h"
#include "scene/purchase_sheet.h"
#include "store/shop_screens.h"

namespace kx::app {

using CustomUtils::TabType;
using Vantorgames::IAP::ShopItemType;

namespace {

// A tap that opens a page or a sheet shows its result a frame later; an errand that sees
// nothing come for this long gives up (a card that never came into sight, a store that never
// answered).
constexpr double kErrandSeconds = 6.0;
constexpr float kWheelNotches = 6.0f;

// Decides two things that belong together: which button opens the shop, and whether pressCard may
// turn the wheel.
bool IsRubyPack(ShopItemType pack) {
  return pack == ShopItemType::RubyPack_small || pack == ShopItemType::RubyPack_popular ||
         pack == ShopItemType::RubyPack_greatvalue;
}

std::string ProductIdOf(ShopItemType pack) {
  const Vantorgames::IAP::ProductItemDefine* product =
      Vantorgames::IAP::IAPManager::Instance().GetProduct(pack);
  return product ? product->productId : std::string();
}

// A pack without a product id, or one the catalogue does not list, has no price, and ChoosePack
// then declines it.
std::optional<std::int64_t> StorePrice(ShopItemType pack) {
  const std::string id = ProductIdOf(pack);
  if (id.empty()) return std::nullopt;
  const sdk::Product* product = sdk::Purchases().Catalogue().Find(id);
  if (!product) return std::nullopt;
  return product->priceMicros;
}

}  // namespace

std::optional<ShopItemType> ChoosePack(const PackPlan& plan, const PackSituation& now,
                                       const PackPrice& priceMicros) {
  if (now.seconds < plan.firstAfterSeconds) return std::nullopt;
  // A negative time means no pack yet, so there is no wait. With the default plan, a pack settled
  // at 300 seconds blocks the next one until 900.
  if (now.lastPackSeconds >= 0.0 && now.seconds < now.lastPackSeconds + plan.secondsBetween)
    return std::nullopt;
  // The starter pack is bought at first sight; every later pack only when the player is stuck.
  ShopItemType pack = ShopItemType::RubyPack_small;
  // The order is strict and has no fallback: while the city box is unbought and over budget, no
  // ruby pack is chosen in its place.
  if (!now.starterPackBought)
    pack = ShopItemType::StarterPack;
  else if (!now.stuck)
    return std::nullopt;
  else if (!now.cityBoxBought)
    pack = ShopItemType::CityBox;
  const std::optional<std::int64_t> price = priceMicros(pack);
  // The budget may be used up exactly: with 15,000,000 of 20,000,000 micros spent, a price of
  // 5,000,000 still passes.
  if (!price || now.spentMicros + *price > plan.budgetMicros) return std::nullopt;
  return pack;
}

// Each object is searched for only while its reference is empty, and an errand needs both.
bool BotPacks::findScene(engine::Engine& engine) {
  if (!tabs_) tabs_ = engine.FindObjectOfType<CustomUtils::TabController>(true);
  if (!rubyBar_) rubyBar_ = engine.FindObjectOfType<CustomUtils::RubyTopBar>(true);
  return tabs_ && rubyBar_;
}

// Leaves lastPack_ alone, so a failed errand does not start the long wait between packs; the next
// try is held back by nextLook_ only.
void BotPacks::giveUp() {
  ++counts_.givenUp;
  step_ = Step::None;
  confirmed_ = false;
}

std::optional<engine::Vec2> BotPacks::SheetButton(engine::Engine& engine, ui::HitTester& tester,
                                                  bool mayPress, bool& dialogOpen) {
  // The confirmed_ test keeps BUY to one press per errand while the sheet is still closing.
  if (step_ != Step::ToSheet || confirmed_) return std::nullopt;
  const sdk::PurchaseSheet* pending = sdk::Purchases().Sheet();
  // The product must be the one start() noted, so a sheet opened for anything else is not
  // confirmed here.
  if (!pending || pending->productId != wantedProduct_) return std::nullopt;
  auto* view = engine.FindObjectOfType<scene::PurchaseSheetView>(true);
  if (!view || !view->confirmButton) return std::nullopt;
  dialogOpen = true;
  if (!mayPress) return std::nullopt;
  std::optional<engine::Vec2> point = ButtonTapPoint(engine, *view->confirmButton, tester);
  if (point) {
    ++counts_.confirmed;
    confirmed_ = true;
    // Noted before the returned tap is fed to the game, so a purchase made by that tap shows as a
    // higher count in settle().
    purchasedBefore_ = sdk::Purchases().counts().purchased;
  }
  return point;
}

void BotPacks::settle(double now) {
  // An unchanged count means the store refused. The pack flags and the spending then stay as they
  // were, so a refused starter pack is chosen again after the wait.
  if (sdk::Purchases().counts().purchased > purchasedBefore_) {
    ++counts_.bought;
    if (const std::optional<std::int64_t> price = StorePrice(wanted_))
      counts_.spentMicros += *price;
    if (wanted_ == ShopItemType::StarterPack) starterBought_ = true;
    if (wanted_ == ShopItemType::CityBox) cityBoxBought_ = true;
  }
  // A purchase the store turned down waits as long as one that went through: no pestering.
  lastPack_ = now;
  step_ = Step::None;
  confirmed_ = false;
}

std::optional<engine::Vec2> BotPacks::start(engine::Engine& engine,
                                            Kestrix::KestrixManager& manager, ui::HitTester& tester,
                                            double now) {
  if (now < nextLook_) return std::nullopt;
  // Moved on before the decision, so a look that finds nothing to buy also waits its full
  // kLookSeconds.
  nextLook_ = now + kLookSeconds;
  const PackSituation situation{.seconds = now,
                                .lastPackSeconds = lastPack_,
                                .spentMicros = counts_.spentMicros,
                                .starterPackBought = starterBought_,
                                .cityBoxBought = cityBoxBought_,
                                .stuck = !AnyUpgradeAffordable(manager)};
  const std::optional<ShopItemType> pack = ChoosePack(plan_, situation, StorePrice);
  if (!pack) return std::nullopt;
  // Ruby packs sit at the ruby section, where the top bar's ruby count scrolls the shop.
  ui::UISelectable* opener = nullptr;
  if (IsRubyPack(*pack)) {
    opener = rubyBar_->button.get();
  } else {
    for (const auto& entry : tabs_->listTabButton)
      if (CustomUtils::TabButton* tab = entry.get(); tab && tab->tabType == TabType::SHOP)
        opener = tab->button.get();
  }
  if (!opener) return std::nullopt;
  std::optional<engine::Vec2> point = ButtonTapPoint(engine, *opener, tester);
  // Nothing has changed state up to here: without a reachable opener the step stays None and a
  // later look starts over.
  if (!point) return std::nullopt;
  ++counts_.shopVisits;
  wanted_ = *pack;
  wantedProduct_ = ProductIdOf(*pack);
  step_ = Step::ToCard;
  stepSince_ = now;
  return point;
}

std::optional<engine::Vec2> BotPacks::pressCard(engine::Engine& engine, ui::HitTester& tester,
                                                double now) {
  std::vector<Vantorgames::IAP::IAPItemObject*> cards;
  engine.FindObjectsOfType(cards);
  for (Vantorgames::IAP::IAPItemObject* card : cards) {
    // Cards of the wanted type can exist on a page that is not showing, so inactive ones are
    // passed over.
    if (card->iapPackType != wanted_ || !card->buyButton || !card->gameObject().activeInHierarchy())
      continue;
    if (std::optional<engine::Vec2> point = ButtonTapPoint(engine, *card->buyButton, tester)) {
      ++counts_.buyPresses;
      step_ = Step::ToSheet;
      // Restarts the clock, which gives the sheet its own kErrandSeconds instead of what the card
      // search left over.
      stepSince_ = now;
      return point;
    }
  }
  // The card lies out of sight up the list (the shop keeps where it was scrolled last): a
  // turn of the wheel over the list brings it down, as a player scrolls up to it.
  if (!IsRubyPack(wanted_)) {
    // No point is returned and the step stays ToCard, so each following call searches again and
    // turns the wheel again until the card can be tapped or the time is up.
    engine.input().Wheel(engine.input().ScreenSize() * 0.5f, kWheelNotches);
    ++counts_.scrolls;
  }
  return std::nullopt;
}

std::optional<engine::Vec2> BotPacks::Next(engine::Engine& engine, Kestrix::KestrixManager& manager,
                                           ui::HitTester& tester, double now, bool& busy) {
  if (!manager.IsRecordLoaded() || manager.CurrentState != Kestrix::GameState::GAMEPLAY)
    return std::nullopt;
  if (!findScene(engine)) return std::nullopt;
  switch (step_) {
    case Step::None:
      // An errand starts from the home tab only, so it does not cut into a visit to another page.
      if (tabs_->currentTabType != TabType::HOME) return std::nullopt;
      return start(engine, manager, tester, now);
    case Step::ToCard:
      busy = true;
      if (now > stepSince_ + kErrandSeconds) {
        giveUp();
        busy = false;
        return std::nullopt;
      }
      if (tabs_->currentTabType != TabType::SHOP) return std::nullopt;  // the page comes next frame
      return pressCard(engine, tester, now);
    case Step::ToSheet:
      busy = true;
      // Tested before the timeout: when the sheet closes late after BUY, the purchase is still
      // settled and counted instead of being written off as given up.
      if (confirmed_ && !sdk::Purchases().Sheet()) {
        settle(now);
        busy = false;
        return std::nullopt;
      }
      if (now > stepSince_ + kErrandSeconds) {
        giveUp();
        busy = false;
      }
      return std::nullopt;
  }
  return std::nullopt;
}

nlohmann::ordered_json BotPacks::Report() const {
  nlohmann::ordered_json report;
  to_json(report, counts_);
  return report;
}

}  // namespace kx::app
