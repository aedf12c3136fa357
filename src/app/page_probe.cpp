/*
 * Builds the snapshot afresh on each call from the objects the engine finds, and keeps nothing
 * between calls. One HitTester is passed to every tap-point lookup, and Point turns each result
 * into JSON. A single control whose object isn't found has no key at all, while one that is found
 * but can't be tapped now is null. Notes and packs without a tap point are left out of their lists
 * instead.
 */
#include "app/page_probe.h"

#include <string>
#include <vector>

#include "app/bot_targets.h"
#include "features/badges.h"
#include "features/tab_controller.h"
#include "floor/banknote.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "online/leaderboard_manager.h"
#include "platform/sdk/purchases.h"
#include "scene/purchase_sheet.h"
#include "store/shop_screens.h"
#include "ui/gameplay_view.h"
#include "ui/settings_dialog.h"
#include "ui/ui_manager.h"

namespace kx::app {
namespace {

using nlohmann::ordered_json;

// No point becomes JSON null, so the key stays; x 120 and y 48 become [120, 48].
ordered_json Point(const std::optional<engine::Vec2>& at) {
  if (!at) return nullptr;
  return ordered_json::array({at->x, at->y});
}

// The same names serve as the value of "tab" and the keys of "tabs", so a script can look up the
// open tab's button with the first.
std::string_view TabName(CustomUtils::TabType type) {
  switch (type) {
    case CustomUtils::TabType::SHOP: return "shop";
    case CustomUtils::TabType::YOUR_CITY: return "city";
    case CustomUtils::TabType::HOME: return "home";
    case CustomUtils::TabType::UPGRADE: return "upgrade";
    case CustomUtils::TabType::RANKING: return "ranking";
  }
  return "?";
}

}  // namespace

ordered_json ProbeGame(engine::Engine& engine) {
  ordered_json out = ordered_json::object();
  const engine::Vec2 screen = engine.input().ScreenSize();
  out["screen"] = ordered_json::array({screen.x, screen.y});
  auto* manager = engine.FindObjectOfType<Kestrix::KestrixManager>(true);
  // Without the manager the object holds "screen" alone, so a reader must expect every other key
  // to be missing.
  if (!manager) return out;
  out["recordLoaded"] = manager->IsRecordLoaded();
  out["cash"] = manager->playerData.currentMoney;
  out["totalCash"] = manager->playerData.totalMoney;
  out["walletLevel"] = manager->playerData.speedIdx;
  out["rubies"] = manager->playerData.currentRuby;

  ui::HitTester tester;
  ordered_json notes = ordered_json::array();
  const auto* router = engine.FindObjectOfType<ui::TapRouter>(true);
  // Only IDLE notes are listed, and those without a tap point are skipped, so the array can be
  // shorter than the wallet's list. Without a wallet or router it stays empty.
  if (const auto* wallet = engine.FindObjectOfType<Kestrix::Wallet>(true); wallet && router)
    for (const auto& ref : wallet->listDollars)
      if (const Kestrix::Dollar* note = ref.get();
          note && note->CurrentState == Kestrix::DollarState::IDLE)
        if (std::optional<engine::Vec2> at = NoteTapPoint(engine, *note, *router, tester))
          notes.push_back(Point(at));
  out["notes"] = std::move(notes);

  ordered_json tabs = ordered_json::object();
  if (const auto* controller = engine.FindObjectOfType<CustomUtils::TabController>(true)) {
    out["tab"] = TabName(controller->currentTabType);
    // An entry without a live tab or button is skipped; a button that can't be reached stays as
    // null.
    for (const auto& ref : controller->listTabButton)
      if (CustomUtils::TabButton* tab = ref.get(); tab && tab->button)
        tabs[std::string(TabName(tab->tabType))] =
            Point(ButtonTapPoint(engine, *tab->button, tester));
  }
  out["tabs"] = std::move(tabs);

  if (auto* view = engine.FindObjectOfType<Kestrix::GamePlayView>(true);
      view && view->settingsButton)
    out["settingsButton"] = Point(ButtonTapPoint(engine, *view->settingsButton, tester));
  if (auto* settings = engine.FindObjectOfType<Kestrix::Settings>(true)) {
    out["settingsOpen"] = settings->IsShown();
    // Null while the dialog is closed, even though its button exists.
    out["settingsClose"] = settings->IsShown() && settings->closeButton
                               ? Point(ButtonTapPoint(engine, *settings->closeButton, tester))
                               : nullptr;
  }

  // The way to buy rubies: the top bar's ruby count opens the shop at its ruby packs, each
  // card's buy button opens the store's purchase sheet, whose confirm button buys.
  if (const auto* bar = engine.FindObjectOfType<CustomUtils::RubyTopBar>(true); bar && bar->button)
    out["rubyBar"] = Point(ButtonTapPoint(engine, *bar->button, tester));
  ordered_json packs = ordered_json::object();
  std::vector<Vantorgames::IAP::IAPItemObject*> cards;
  engine.FindObjectsOfType(cards);
  // JSON keys are strings, so pack number 3 is stored under "3"; two cards with one number would
  // leave only the later one's point.
  for (Vantorgames::IAP::IAPItemObject* card : cards)
    if (card->buyButton && card->gameObject().activeInHierarchy())
      if (std::optional<engine::Vec2> at = ButtonTapPoint(engine, *card->buyButton, tester))
        packs[std::to_string(static_cast<int>(card->iapPackType))] = Point(at);
  out["packs"] = std::move(packs);
  // The sheet comes from the store and its view from the scene, so "sheetProduct" can be filled
  // while "sheetConfirm" is still absent.
  const sdk::PurchaseSheet* sheet = sdk::Purchases().Sheet();
  out["sheetProduct"] = sheet ? sheet->productId : std::string();
  if (auto* view = engine.FindObjectOfType<scene::PurchaseSheetView>(true);
      sheet && view && view->confirmButton)
    out["sheetConfirm"] = Point(ButtonTapPoint(engine, *view->confirmButton, tester));

  // The ranking's rows as listed (the player's own row apart).
  ordered_json names = ordered_json::array();
  const auto* board = engine.FindObjectOfType<LeaderboardManager>(true);
  // The search below also returns the player's own row, so it is told apart by address. Without a
  // board this is null and excludes nothing.
  const LeaderboardItem* own = board ? board->myRanking.get() : nullptr;
  std::vector<LeaderboardItem*> rows;
  engine.FindObjectsOfType(rows);
  for (const LeaderboardItem* row : rows)
    if (row != own && row->isActiveAndEnabled() && !row->_name.empty()) names.push_back(row->_name);
  out["rankingNames"] = std::move(names);
  out["rankingOwnName"] = own ? own->_name : std::string();
  // The player's name field on the ranking's own row.
  if (ui::TextField* field = board ? board->nameField.get() : nullptr) {
    out["nameField"] =
        field->isActiveAndEnabled() ? Point(ButtonTapPoint(engine, *field, tester)) : nullptr;
    // The editing state and both texts are reported even when the field is disabled and its point
    // is null.
    out["nameEditing"] = field->IsEditing();
    out["nameDraft"] = field->Draft();
    out["nameText"] = field->text();
    out["nameDone"] = field->IsEditing() && field->doneButton
                          ? Point(ButtonTapPoint(engine, *field->doneButton, tester))
                          : nullptr;
  }
  return out;
}

}  // namespace kx::app
