/*
 * Finds the tapper's next spending tap: it closes store and upgrade dialogs that stand open, and
 * from the home tab it goes on errands to the upgrade page or to the shop's free ruby. An errand
 * is a tab tap remembered in errand_, which later calls compare with the tab now showing; a
 * mismatch leads home. Rows are chosen by price, and one that cannot be tapped is brought nearer
 * by a drag. Next only plans that drag; the pointer moves in StepDrag, one stage per call, so that
 * must be called every frame.
 */
#include "app/bot_spending.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/bot_targets.h"
#include "data/configuration.h"
#include "features/badges.h"
#include "features/tab_controller.h"
#include "features/upgrade_panel.h"
#include "floor/kestrix_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll_view.h"
#include "scene/purchase_sheet.h"
#include "store/shop_screens.h"
#include "store/starter_pack_offer.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_dialogs.h"

namespace kx::app {

using CustomUtils::TabType;

namespace {

// The cash price of a row's next upgrade, or nothing at the top (nothing to buy).
std::optional<float> CashPrice(const Kestrix::KestrixManager& manager,
                               const Kestrix::UpgradeItemData& row,
                               const Kestrix::UpgradePanel& panel) {
  const Kestrix::PlayerData& player = manager.playerData;
  if (row.type == Kestrix::UpgradeEnum::Wallet) {
    const Kestrix::Configuration* config = Kestrix::Configuration::instance();
    // The last wallet entry has no successor: with ten entries, index 9 gives 10 >= 10 and so no
    // price.
    if (!config || player.speedIdx < 0 ||
        static_cast<std::size_t>(player.speedIdx + 1) >= config->listWallet.size())
      return std::nullopt;
    // Taken from what the panel holds as its next wallet step, whereas AnyUpgradeAffordable reads
    // the configuration list and needs no panel.
    return panel.dataNext.cost;
  }
  if (!manager.GetCurrentSlotData(row.dollarType)) return std::nullopt;
  return static_cast<float>(manager.GetNextSlotUpgradeCost(row.dollarType));
}

// A hidden object gives null, which the dialog code takes as a dialog that is open but has nothing
// to press yet.
ui::UIButton* ButtonOn(engine::GameObject* object) {
  if (!object || !object->activeInHierarchy()) return nullptr;
  return object->GetComponentInChildren<ui::UIButton>();
}

}  // namespace

// Stops at the first upgrade that cash or rubies can pay, the wallet first and then each owned
// currency. BotPacks takes false to mean the player is stuck, and BotSpending to mean the upgrade
// page is not worth a visit; a missing configuration also gives false.
bool AnyUpgradeAffordable(const Kestrix::KestrixManager& manager) {
  const Kestrix::PlayerData& player = manager.playerData;
  const Kestrix::Configuration* config = Kestrix::Configuration::instance();
  if (!config) return false;
  auto affordable = [&](float cost) {
    // One purse must cover the whole cost, as the two are not added up. The ruby price is
    // converted from whole cash, so 150.7 counts as 150.
    return player.currentMoney >= cost ||
           player.currentRuby >=
               Kestrix::KestrixManager::convertCashToRuby(static_cast<int>(std::trunc(cost)));
  };
  const auto next = static_cast<std::size_t>(player.speedIdx + 1);
  // The sign test is needed besides the bound: an index of -1 makes next 0, which would pass as a
  // valid entry.
  if (player.speedIdx >= 0 && next < config->listWallet.size() &&
      affordable(config->listWallet[next].cost))
    return true;
  for (Kestrix::DollarType currency : Kestrix::kAllDollarTypes) {
    if (!player.IsOwnCurrency(currency) || !manager.GetCurrentSlotData(currency)) continue;
    if (affordable(static_cast<float>(manager.GetNextSlotUpgradeCost(currency)))) return true;
  }
  return false;
}

bool BotSpending::findScene(engine::Engine& engine) {
  if (!tabs_) tabs_ = engine.FindObjectOfType<CustomUtils::TabController>(true);
  if (!panel_) panel_ = engine.FindObjectOfType<Kestrix::UpgradePanel>(true);
  if (!freeRuby_) freeRuby_ = engine.FindObjectOfType<CustomUtils::DailyRewardButton>(true);
  if (!rubyBar_)
    if (auto* bar = engine.FindObjectOfType<CustomUtils::RubyTopBar>(true))
      rubyBar_ = bar->button.get();
  // The free ruby button and the ruby bar may be absent; the code that uses them tests for null.
  return tabs_ && panel_;
}

std::optional<engine::Vec2> BotSpending::DialogButton(engine::Engine& engine,
                                                      Kestrix::UIManager& ui, ui::HitTester& tester,
                                                      bool mayPress, bool& dialogOpen) {
  auto tap = [&](ui::UIButton* button) -> std::optional<engine::Vec2> {
    // Reported even when no tap comes of it, so the caller knows that a dialog covers the floor.
    dialogOpen = true;
    if (!button || !mayPress) return std::nullopt;
    std::optional<engine::Vec2> point = ButtonTapPoint(engine, *button, tester);
    if (point) ++counts_.dialogsClosed;
    return point;
  };
  // Cancels whichever sheet is showing without looking at its product, so BotPacks::SheetButton
  // must get its turn first or its own purchase would be cancelled here.
  if (auto* sheet = engine.FindObjectOfType<scene::PurchaseSheetView>(true))
    if (engine::GameObject* shown = sheet->sheet.get(); shown && shown->activeInHierarchy())
      return tap(sheet->cancelButton.get());
  using Kestrix::DialogType;
  if (auto* d = ui.GetDialogComponent<Kestrix::NotEnoughCashDialog>(DialogType::NotEnoughCash);
      d && d->IsShown())
    return tap(d->cancelButton.get());
  if (auto* d = ui.GetDialogComponent<Kestrix::WalletDialog>(DialogType::Wallet); d && d->IsShown())
    return tap(d->closeBtn.get());
  if (auto* d = ui.GetDialogComponent<Kestrix::MoneySlotDialog>(DialogType::Slot);
      d && d->IsShown())
    return tap(d->closeBtn.get());
  if (auto* d = ui.GetDialogComponent<Kestrix::ShopDialog>(DialogType::Shop); d && d->IsShown())
    return tap(d->cancelButton.get());
  if (auto* d = ui.GetDialogComponent<Kestrix::StarterPackDialog>(DialogType::StarterPackOffer);
      d && d->IsShown())
    return tap(ButtonOn(d->goCloseButton.get()));
  return std::nullopt;
}

std::optional<engine::Vec2> BotSpending::goHome(engine::Engine& engine, ui::HitTester& tester) {
  // Cleared even if the home tab cannot be tapped now: Next then finds a tab without an errand and
  // comes back here.
  errand_ = Errand::None;
  for (const auto& entry : tabs_->listTabButton) {
    CustomUtils::TabButton* tab = entry.get();
    if (!tab || tab->tabType != TabType::HOME || !tab->button) continue;
    if (std::optional<engine::Vec2> point = ButtonTapPoint(engine, *tab->button, tester)) {
      ++counts_.wentHome;
      return point;
    }
  }
  return std::nullopt;
}

std::optional<engine::Vec2> BotSpending::onUpgradeTab(engine::Engine& engine,
                                                      Kestrix::KestrixManager& manager,
                                                      ui::HitTester& tester) {
  const Kestrix::PlayerData& player = manager.playerData;
  // Every row counts, in sight or not: a player knows the list goes on below the page.
  constexpr float kNone = std::numeric_limits<float>::infinity();
  // Infinity lets the first affordable row win. With 500 in cash and rows at 300 and 450, the
  // first sets the best to 300 and the second fails the comparison.
  float bestCash = kNone, bestRuby = kNone;
  ui::UIButton* cashButton = nullptr;
  ui::UIButton* rubyButton = nullptr;
  for (const auto& entry : panel_->listUpgradeObject) {
    Kestrix::UpgradeItem* row = entry.get();
    if (!row || row->IsDestroying()) continue;
    const std::optional<float> price = CashPrice(manager, row->data, *panel_);
    if (!price) continue;
    if (player.currentMoney >= *price && *price < bestCash && row->btnUpgrade) {
      bestCash = *price;
      cashButton = row->btnUpgrade.get();
    }
    // Whether rubies suffice is judged by the row's own ruby cost, but rows are still ranked by
    // their cash price.
    if (player.currentRuby >= row->rubyCost && *price < bestRuby && row->btnUpgradeRuby) {
      bestRuby = *price;
      rubyButton = row->btnUpgradeRuby.get();
    }
  }
  // Cash goes first: rubies are spent only when no row can be paid in cash.
  ui::UIButton* button = cashButton ? cashButton : rubyButton;
  if (!button) return goHome(engine, tester);
  // The errand stays open after a purchase, so the following calls buy on until nothing is
  // affordable, and then go home.
  if (std::optional<engine::Vec2> point = ButtonTapPoint(engine, *button, tester)) {
    ++(button == cashButton ? counts_.cashPurchases : counts_.rubyPurchases);
    return point;
  }
  // The drag allowance covers the whole visit, not one row, since Next resets it only outside the
  // upgrade errand.
  if (dragsThisErrand_ < kDragsPerErrand && dragToward(engine, button->gameObject())) {
    ++dragsThisErrand_;
    ++counts_.scrolls;
    return std::nullopt;
  }
  ++counts_.givenUp;
  return goHome(engine, tester);
}

bool BotSpending::dragToward(engine::Engine& engine, engine::GameObject& row) {
  ui::UIScrollView* list = ui::ScrollViewAbove(row);
  const ui::Canvas* canvas = row.GetComponentInParent<ui::Canvas>();
  if (!list || !canvas) return false;
  const ui::Rect view = ui::WorldRectOf(list->gameObject());
  const ui::Rect target = ui::WorldRectOf(row);
  // Reference units, y up: a row below the middle needs the finger to move up, and the
  // content with it. At most most of the page in one drag, as a thumb does.
  const float limit = 0.8f * view.size.y;
  // With a view 1000 high centred at 500 and a row at 200, move is 300 and the finger goes from
  // 350 up to 650. A row at -700 would ask for 1200 and is held to 800.
  const float move = std::clamp(view.center().y - target.center().y, -limit, limit);
  // The row is already in the middle, so another drag could not make it tappable; false lets the
  // caller give up.
  if (std::fabs(move) < 1.0f) return false;
  const engine::Vec2 middle = view.center();
  // The rectangles are in the canvas's reference units, while the pointer works in screen
  // positions.
  const render::ScreenFit fit = canvas->FitTo(engine.input().ScreenSize());
  drag_ = Drag{.from = fit.ReferenceToScreen(middle - engine::Vec2(0.0f, move * 0.5f)),
               .to = fit.ReferenceToScreen(middle + engine::Vec2(0.0f, move * 0.5f))};
  return true;
}

// Plays the planned drag by its frame counter: press at 0, slide through kDragMoveFrames, rest for
// kDragHoldFrames, then lift. Without a plan it does nothing.
void BotSpending::StepDrag(engine::Engine& engine) {
  if (!drag_) return;
  Drag& drag = *drag_;
  engine::Input& input = engine.input();
  if (drag.frame == 0) {
    input.PointerDown(drag.from);
  } else if (drag.frame <= kDragMoveFrames) {
    // Reaches exactly 1 on the last moving frame, so the slide ends at drag.to without a jump into
    // the hold.
    const float along = static_cast<float>(drag.frame) / static_cast<float>(kDragMoveFrames);
    input.PointerMove(drag.from + (drag.to - drag.from) * along);
  } else if (drag.frame <= kDragMoveFrames + kDragHoldFrames) {
    input.PointerMove(drag.to);
  } else {
    input.PointerUp(drag.to);  // a lift after a drag: the list swallows it
    // This ends the life of the object that drag refers to, so the return must come before the
    // counter is touched.
    drag_.reset();
    return;
  }
  ++drag.frame;
}

std::optional<engine::Vec2> BotSpending::onShopTab(engine::Engine& engine, ui::HitTester& tester) {
  CustomUtils::DailyRewardButton* free = freeRuby_.get();
  // If the free ruby is not ready or its button is out of reach, the visit ends at once instead of
  // waiting in the shop.
  if (free && free->isValidFree && free->button)
    if (auto point = ButtonTapPoint(engine, *free->button, tester)) {
      ++counts_.freeClaims;
      errand_ = Errand::None;  // home on the next look
      return point;
    }
  return goHome(engine, tester);
}

std::optional<engine::Vec2> BotSpending::Next(engine::Engine& engine,
                                              Kestrix::KestrixManager& manager,
                                              ui::HitTester& tester, double now) {
  if (!manager.IsRecordLoaded() || manager.CurrentState != Kestrix::GameState::GAMEPLAY)
    return std::nullopt;
  if (!findScene(engine)) return std::nullopt;
  const TabType tab = tabs_->currentTabType;
  // Returns before the reset below, which keeps the drag count alive between calls on the page.
  if (errand_ == Errand::Upgrade && tab == TabType::UPGRADE)
    return onUpgradeTab(engine, manager, tester);
  dragsThisErrand_ = 0;
  if (errand_ == Errand::FreeRuby && tab == TabType::SHOP) return onShopTab(engine, tester);
  // Also leaves tabs that something else opened, so this must not be called while BotPacks reports
  // itself busy in the shop.
  if (tab != TabType::HOME) return goHome(engine, tester);
  errand_ = Errand::None;
  if (now < nextLook_) return std::nullopt;
  // Limits looks from the home tab only; purchases on the upgrade page are not slowed by it.
  nextLook_ = now + kLookSeconds;

  // The free ruby comes before upgrades, and the errand is noted only once a tap point exists.
  if (manager.FreeCurrencyInShop == 1 && rubyBar_)
    if (auto point = ButtonTapPoint(engine, *rubyBar_, tester)) {
      errand_ = Errand::FreeRuby;
      ++counts_.shopsOpened;
      return point;
    }
  if (!AnyUpgradeAffordable(manager)) return std::nullopt;
  for (const auto& entry : tabs_->listTabButton) {
    CustomUtils::TabButton* button = entry.get();
    if (!button || button->tabType != TabType::UPGRADE || !button->button) continue;
    if (auto point = ButtonTapPoint(engine, *button->button, tester)) {
      errand_ = Errand::Upgrade;
      ++counts_.upgradeTabsOpened;
      return point;
    }
  }
  return std::nullopt;
}

nlohmann::ordered_json BotSpending::Report() const {
  nlohmann::ordered_json report;
  to_json(report, counts_);
  return report;
}

}  // namespace kx::app
