/*
 * Runs the tab bar, the count badges, the free ruby button and the ruby bar in a small UI world
 * built by hand. Components are created and wired as a scene would do it, then Run steps frames so
 * that they start and take their periodic looks. Badges read their numbers from the game manager,
 * the daily login manager or a registered count source, so a test changes the number, waits about
 * half a second and looks at the badge. The badge and the claim button for the free ruby share one
 * stored day, which makes the order of their first checks important.
 */
#include "features/badges.h"

#include <gtest/gtest.h>

#include "data/load_save_data.h"
#include "features/daily_login_manager.h"
#include "features/tab_controller.h"
#include "platform/device/clock.h"
#include "platform/storage/settings_store.h"
#include "ui/ui_world.h"

namespace CustomUtils {
namespace {

using Kestrix::testing_ui::UiWorld;

// Builds the objects that the components expect to find wired. References handed out stay owned by
// the engine of the base fixture.
class TabsAndBadgesTest : public UiWorld {
 protected:
  // Creates a button and adds it to the controller's list. The two colours differ in red (0.5
  // against 1.0), so a test can tell the state from that one channel.
  TabButton& Tab(TabController& tabs, TabType type) {
    auto& button = engine.CreateObject("tab").AddComponent<TabButton>();
    button.tabType = type;
    button.normalColor = kx::render::Color{0.5f, 0.5f, 0.5f, 1.0f};
    button.selectedColor = kx::render::Color{1.0f, 0.8f, 0.2f, 1.0f};
    button.icon = &Child(button.gameObject(), "icon").AddComponent<kx::ui::UIImage>();
    button.txtName = &TextUnder(button.gameObject(), "name");
    button.selectedMark = &Child(button.gameObject(), "mark");
    tabs.listTabButton.emplace_back(button);
    return button;
  }
  BadgeCounting& Badge(BadgeCountingType type) {
    auto& badge = engine.CreateObject("badge").AddComponent<BadgeCounting>();
    badge.countingType = type;
    badge.content = &Child(badge.gameObject(), "content");
    badge.txtCount = &TextUnder(badge.gameObject(), "count");
    return badge;
  }
};

TEST_F(TabsAndBadgesTest, TabButtonsFollowTheSelectionAndTheShopCanOpenAtItsRubies) {
  auto& tabs = engine.CreateObject("tabs").AddComponent<TabController>();
  TabButton& shop = Tab(tabs, TabType::SHOP);
  TabButton& home = Tab(tabs, TabType::HOME);
  // A window 500 high over content 2000 high leaves 1500 to scroll, so the ruby position of 900 is
  // reached without being cut off at the end.
  auto& viewport = engine.CreateObject("list");
  viewport.AddComponent<kx::ui::UIRect>().SetSize({100.0f, 500.0f});
  auto& list = viewport.AddComponent<kx::ui::UIScrollView>();
  auto& content = engine.CreateObject("content", &viewport).AddComponent<kx::ui::UIRect>();
  content.SetSize({100.0f, 2000.0f});
  list.content = &content;
  auto& helper = engine.CreateObject("helper").AddComponent<ShopScrollHelper>();
  helper.content = &list;
  helper.fixedPosRuby = 900.0f;
  tabs.shopScrollHelper = &helper;
  Run(kFrame);
  // Home starts out selected although the shop is first in the list, so the start does not depend
  // on the order of the buttons.
  EXPECT_TRUE(home.selected);
  EXPECT_TRUE(home.selectedMark->activeSelf());
  EXPECT_FLOAT_EQ(home.txtName->color.r, 1.0f);
  EXPECT_FALSE(shop.selected);
  EXPECT_FLOAT_EQ(shop.icon->color.r, 0.5f);

  // The argument decides whether the list also jumps to the rubies: false leaves it at 0, true
  // moves it to fixedPosRuby, even with the shop already open.
  tabs.ForceOpenShop(false);
  EXPECT_TRUE(shop.selected);
  EXPECT_FALSE(home.selected);
  EXPECT_FLOAT_EQ(list.scrollPosition(), 0.0f);
  tabs.ForceOpenShop(true);
  EXPECT_FLOAT_EQ(list.scrollPosition(), 900.0f);

  int calls = 0;
  // Replaces the button's callback, so calls counts what the button sends from here on.
  shop.selectCallback = [&](TabType) { ++calls; };
  shop.PressButton();
  EXPECT_EQ(calls, 0) << "the selected tab does nothing";
  // Spoils the colour by hand. Red can return from 0 to 1 only if selecting the tab again sets the
  // colours anew.
  shop.txtName->color = kx::render::Color::Black();
  tabs.onTabButtonSelected(TabType::SHOP);
  EXPECT_FLOAT_EQ(shop.txtName->color.r, 1.0f) << "selecting again re-applies the colours";
}

TEST_F(TabsAndBadgesTest, TheUpgradeBadgeCountsAffordableSlotsAtItsPace) {
  BadgeCounting& badge = Badge(BadgeCountingType::NewUpgrade);
  manager->TotalSlotValidUpgrade = 2;
  Run(kFrame);
  EXPECT_FALSE(badge.content->activeSelf()) << "hidden at the start";
  // The badge does not follow the number at once: it looks about every half second, so each change
  // needs a wait of that length before it is checked.
  Run(0.5);
  EXPECT_TRUE(badge.content->activeSelf());
  EXPECT_EQ(badge.txtCount->text, "2");
  manager->TotalSlotValidUpgrade = 0;
  Run(0.5);
  EXPECT_FALSE(badge.content->activeSelf());
}

TEST_F(TabsAndBadgesTest, BadgesWithoutAGameCountShowWhatTheirScreenCounts) {
  BadgeCounting& ranking = Badge(BadgeCountingType::NewRanking);
  // With no source registered the count is taken as nothing to show, and the badge stays hidden
  // after its first look.
  Run(0.6);
  EXPECT_FALSE(ranking.content->activeSelf());
  BadgeCounting::SetCountSource(BadgeCountingType::NewRanking, [] { return 3; });
  Run(0.5);
  EXPECT_TRUE(ranking.content->activeSelf());
  EXPECT_EQ(ranking.txtCount->text, "3");
  // Sources are registered per type for the whole process. Left in place, this one would show 3 on
  // ranking badges in later tests.
  BadgeCounting::SetCountSource(BadgeCountingType::NewRanking, nullptr);
}

// The more menu's badge says something waits behind it, and goes once everything is taken;
// the wheel's own entry follows the free spin alone.
TEST_F(TabsAndBadgesTest, TheMoreMenuBadgeShowsWhileARewardOrAFreeSpinWaits) {
  LoadRecord();
  BadgeCounting& more = Badge(BadgeCountingType::GroupMonFunctions);
  BadgeCounting& spin = Badge(BadgeCountingType::DoableSpin);
  auto& daily = Kestrix::DailyLoginManager::Instance();
  daily.listTargertOnline.clear();  // no play-time target comes due on its own
  struct Case {
    int spinFree;
    bool loginReady, onlineReady;
    bool moreShown, spinShown;
  };
  // Each row sets all three inputs. The free spin lights both badges, a ready login or online
  // reward lights the more menu alone, and the last row proves that the badge goes out again after
  // having been lit.
  for (const Case& c : {Case{1, false, false, true, true}, Case{0, false, false, false, false},
                        Case{0, true, false, true, false}, Case{0, false, true, true, false},
                        Case{0, false, false, false, false}}) {
    manager->playerData.spinFree = c.spinFree;
    daily.notiDailyLoginRewardReady = c.loginReady;
    daily.notiOnlineRewardReady = c.onlineReady;
    Run(0.5);
    EXPECT_EQ(more.content->activeSelf(), c.moreShown)
        << c.spinFree << c.loginReady << c.onlineReady;
    EXPECT_EQ(spin.content->activeSelf(), c.spinShown) << c.spinFree;
  }
}

TEST_F(TabsAndBadgesTest, TheFreeRubyBadgeAndButtonAgreeOnTheFirstDayAndAClaimPaysFive) {
  LoadRecord();
  BadgeCounting& badge = Badge(BadgeCountingType::FreeItemInShow);
  Run(0.55);  // the badge looks first: the first check ever stores today
  EXPECT_TRUE(badge.content->activeSelf());
  EXPECT_TRUE(kx::storage::Settings().HasKey("SAVED_DAILY_CASH"));

  auto& button = engine.CreateObject("free").AddComponent<DailyRewardButton>();
  // The same key that the badge has just stored under. The button must not take the presence of
  // today's date for a claim already made.
  button.savedKey = "SAVED_DAILY_CASH";
  button.goFree = &Child(button.gameObject(), "free");
  button.goClaimRW = &Child(button.gameObject(), "advert");
  Run(kFrame);
  EXPECT_TRUE(button.isValidFree) << "the first day's ruby is still there to take";
  EXPECT_TRUE(button.goFree->activeSelf());
  EXPECT_FALSE(button.goClaimRW->activeSelf());

  // The free claim pays 5 at once and reaches the saved record too, then the button changes over
  // to its advert side.
  button.PressClaim();
  EXPECT_EQ(manager->playerData.currentRuby, 5);
  EXPECT_EQ(SavedNow().currentRuby, 5);
  EXPECT_EQ(manager->FreeCurrencyInShop, 0);
  EXPECT_FALSE(button.goFree->activeSelf());
  EXPECT_TRUE(button.goClaimRW->activeSelf());
  Run(0.5);
  EXPECT_FALSE(badge.content->activeSelf()) << "claimed today";

  button.PressClaim();  // no advert loaded: nothing
  EXPECT_EQ(manager->playerData.currentRuby, 5);
  ads->rewardedLoaded = true;
  button.PressClaim();
  // Closing early must leave the ruby count alone, yet the button can be pressed again: the next
  // advert, watched to its end, brings 5 to 10.
  ads->CloseEarly();
  EXPECT_EQ(manager->playerData.currentRuby, 5) << "a skipped advert grants nothing";
  button.PressClaim();
  ads->WatchToEnd();
  EXPECT_EQ(manager->playerData.currentRuby, 10);
}

TEST_F(TabsAndBadgesTest, TheRubyCountFollowsTheRecordOnceItIsLoaded) {
  auto& bar = engine.CreateObject("rubies").AddComponent<RubyTopBar>();
  bar.txtAmount = &TextUnder(bar.gameObject(), "amount");
  // LoadRecord is not called in this test, so the 7 stands in memory while the bar has to stay
  // empty through its looks.
  manager->playerData.currentRuby = 7;
  Run(0.6);
  EXPECT_EQ(bar.txtAmount->text, "") << "not before the record is loaded";
}

}  // namespace
}  // namespace CustomUtils
