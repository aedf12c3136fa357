// Spending with the mouse in a real (hidden) window: every tab of the bar clicked in turn (its
// page shown over the floor, the home tab showing the floor again), then on the upgrade page a
// wallet level and a slot denomination bought with clicks, each click going through SDL's
// queue, the event pump and the tap router. The picture is checked by regions: the page's
// backdrop over the floor, the selected tab's gold name, the rows' white cards. Needs an X
// display (xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include "app/bot_targets.h"
#include "app/game_window.h"
#include "features/badges.h"
#include "features/tab_controller.h"
#include "features/upgrade_panel.h"
#include "floor/kestrix_manager.h"
#include "platform/sdk/purchases.h"
#include "scene/purchase_sheet.h"
#include "store/shop_screens.h"
#include "ui/noti_dialog.h"

namespace kx::app {
namespace {

using namespace testing_window;
using CustomUtils::TabType;

CustomUtils::TabButton* TabOf(CustomUtils::TabController& tabs, TabType type) {
  for (const auto& entry : tabs.listTabButton)
    if (entry && entry->tabType == type) return entry.get();
  return nullptr;
}

// Pixels of the box that are near `colour`.
int PixelsNear(const render::FrameImage& frame, PixelBox box, Pixel colour, int tolerance) {
  return CountPixels(frame, box, [&](int, int, Pixel p) { return Near(p, colour, tolerance); });
}

class SpendingDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    ASSERT_TRUE(game.Start(21, error)) << error;
    game.Play(200, false);  // the record is loaded and the floor runs
    manager = engine().FindObjectOfType<Kestrix::KestrixManager>(true);
    tabs = engine().FindObjectOfType<CustomUtils::TabController>(true);
    canvas = engine().FindObject("PagesCanvas")->GetComponent<ui::Canvas>();
    ASSERT_TRUE(manager && tabs && canvas);
    ASSERT_TRUE(manager->IsRecordLoaded());
  }

  engine::Engine& engine() { return game.engine(); }

  // Clicks a button where the player sees it and lets the click through a few frames.
  void ClickOn(ui::UIButton& button) {
    const std::optional<Vec2> point = ButtonTapPoint(engine(), button, tester);
    ASSERT_TRUE(point) << button.gameObject().name() << " is where the mouse can reach it";
    GameInAWindow::Click(*point);
    game.Play(6, false);
  }

  GameInAWindow game;
  ui::HitTester tester;
  Kestrix::KestrixManager* manager = nullptr;
  CustomUtils::TabController* tabs = nullptr;
  ui::Canvas* canvas = nullptr;
};

TEST_F(SpendingDisplay, EveryTabOpensItsPageAndHomeShowsTheFloorAgain) {
  engine::GameObject* pages = engine().FindObject("PagesCanvas")->FindChild("Pages");
  ASSERT_NE(pages, nullptr);
  const PixelBox pageBox = ScreenBoxOf(*pages->FindChild("UpgradePage"), *canvas).Inset(4);
  const Pixel backdrop{33, 28, 69};  // the pages' backdrop over the floor
  const render::FrameImage floor = game.Redraw();
  EXPECT_LT(PixelsNear(floor, pageBox, backdrop, 10), pageBox.area() / 10)
      << "home: the floor shows";

  for (TabType type :
       {TabType::SHOP, TabType::YOUR_CITY, TabType::UPGRADE, TabType::RANKING, TabType::HOME}) {
    CustomUtils::TabButton* tab = TabOf(*tabs, type);
    ASSERT_NE(tab, nullptr);
    ClickOn(*tab->button);
    EXPECT_EQ(tabs->currentTabType, type);
    const render::FrameImage frame = game.Frame();
    const PixelBox name = ScreenBoxOf(tab->txtName->gameObject(), *canvas);
    EXPECT_GT(CountPixels(frame, name,
                          [](int, int, Pixel p) { return p.r > 200 && p.g > 160 && p.b < 120; }),
              0)
        << "the selected tab's name is gold";
    const int covered = PixelsNear(frame, pageBox, backdrop, 12);
    if (type == TabType::HOME)
      EXPECT_LT(covered, pageBox.area() / 10) << "home shows the floor";
    else
      EXPECT_GT(covered, pageBox.area() / 5)
          << "page of tab " << static_cast<int>(type) << " covers the floor";
  }
}

TEST_F(SpendingDisplay, AWalletLevelAndASlotDenominationAreBoughtWithClicks) {
  manager->playerData.currentMoney = 1000.0f;  // as if earned
  ClickOn(*TabOf(*tabs, TabType::UPGRADE)->button);
  auto* panel = engine().FindObjectOfType<Kestrix::UpgradePanel>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->listUpgradeObject.size(), 2u) << "the wallet and the USD slot";

  ClickOn(*panel->listUpgradeObject[0]->btnUpgrade);
  EXPECT_EQ(manager->playerData.speedIdx, 1);
  EXPECT_FLOAT_EQ(manager->playerData.currentMoney, 1000.0f - 80.0f);

  ASSERT_EQ(panel->listUpgradeObject.size(), 2u);
  ClickOn(*panel->listUpgradeObject[1]->btnUpgrade);
  EXPECT_EQ(manager->playerData.GetCurrencyBaseValue(Kestrix::DollarType::USD), 2);
  EXPECT_FLOAT_EQ(manager->playerData.currentMoney, 1000.0f - 80.0f - 280.0f);

  // The picture: two row cards (white) on the page, the slot row showing its notes.
  const render::FrameImage frame = game.Frame();
  Screenshot shot("spending_upgrade");
  shot.Write(frame);
  for (const auto& row : panel->listUpgradeObject) {
    const PixelBox box = ScreenBoxOf(row->gameObject(), *canvas).Inset(6);
    EXPECT_GT(CountPixels(frame, box,
                          [](int, int, Pixel p) { return p.r > 225 && p.g > 225 && p.b > 215; }),
              box.area() / 4)
        << "a row's card";
  }
  const PixelBox note =
      ScreenBoxOf(panel->listUpgradeObject[1]->nextNote->gameObject(), *canvas).Inset(2);
  EXPECT_GT(CountPixels(frame, note, [](int, int, Pixel p) { return p.g > p.b + 20; }),
            note.area() / 4)
      << "the next USD note (green paper) shows on the slot row";
}

TEST_F(SpendingDisplay, TheRubyCountOpensTheShopAtItsRubiesWhereAClickTakesTheFreeRuby) {
  auto* bar = engine().FindObjectOfType<CustomUtils::RubyTopBar>(true);
  ASSERT_NE(bar, nullptr);
  ClickOn(*bar->button);
  EXPECT_EQ(tabs->currentTabType, TabType::SHOP);
  game.Play(6, false);  // the free ruby button starts and decides
  auto* free = engine().FindObjectOfType<CustomUtils::DailyRewardButton>();
  ASSERT_NE(free, nullptr);
  ASSERT_TRUE(free->isValidFree) << "a new player's first free ruby";
  const render::FrameImage before = game.Frame();
  Screenshot shot("spending_shop");
  shot.Write(before);
  const PixelBox button = ScreenBoxOf(free->button->gameObject(), *canvas).Inset(3);
  EXPECT_GT(CountPixels(before, button,
                        [](int, int, Pixel p) { return p.g > p.r + 40 && p.g > p.b + 40; }),
            button.area() / 4)
      << "the free claim's green button is in view";

  const int rubies = manager->playerData.currentRuby;
  ClickOn(*free->button);
  EXPECT_EQ(manager->playerData.currentRuby, rubies + 5);
  EXPECT_FALSE(free->isValidFree);
  game.Play(40, false);  // the ruby count refreshes
  EXPECT_EQ(bar->txtAmount->text, std::to_string(rubies + 5));
}

TEST_F(SpendingDisplay, APackIsBoughtThroughTheStoresSheetAndOnlyAConfirmedOneGrants) {
  ClickOn(*TabOf(*tabs, TabType::SHOP)->button);
  game.Play(4, false);
  Vantorgames::IAP::IAPItemObject* starter = nullptr;
  for (auto* card : engine().FindObjectsOfType<Vantorgames::IAP::IAPItemObject>())
    if (card->iapPackType == Vantorgames::IAP::ShopItemType::StarterPack) starter = card;
  ASSERT_NE(starter, nullptr);
  auto* sheet = engine().FindObjectOfType<scene::PurchaseSheetView>(true);
  ASSERT_NE(sheet, nullptr);
  const int rubies = manager->playerData.currentRuby;

  ClickOn(*starter->buyButton);
  ASSERT_NE(sdk::Purchases().Sheet(), nullptr);
  const render::FrameImage withSheet = game.Frame();
  Screenshot shot("spending_sheet");
  shot.Write(withSheet);
  const PixelBox confirm =
      ScreenBoxOf(sheet->confirmButton->gameObject(),
                  *engine().FindObject("PurchaseCanvas")->GetComponent<ui::Canvas>())
          .Inset(4);
  EXPECT_GT(CountPixels(withSheet, confirm, [](int, int, Pixel p) { return p.g > p.r + 40; }),
            confirm.area() / 4)
      << "the sheet's buy button shows over the shop";
  EXPECT_EQ(sheet->price->text, "$1.99");

  ClickOn(*sheet->cancelButton);
  EXPECT_EQ(manager->playerData.currentRuby, rubies) << "a cancelled purchase grants nothing";
  EXPECT_EQ(sdk::Purchases().Sheet(), nullptr);
  // The notification says so; close it, then buy for real.
  auto* noti = engine().FindObjectOfType<Kestrix::NotificationDialog>();
  ASSERT_NE(noti, nullptr);
  ClickOn(*noti->cancelButton);
  ClickOn(*starter->buyButton);
  ClickOn(*sheet->confirmButton);
  EXPECT_EQ(manager->playerData.currentRuby, rubies + 60);
}

}  // namespace
}  // namespace kx::app
