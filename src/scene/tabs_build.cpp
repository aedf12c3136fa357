// The bottom tab bar and the pages behind its tabs, on their own canvas between the HUD and
// the dialogs; the ruby count in the HUD's top bar and the upgrade badge on the wallet button.
//
// Layout (reference units): the bar is the bottom kTabBarHeight of the screen, five tabs side
// by side (shop, city, home, upgrade, ranking), each an icon over its name; the selected one
// is lit and its name turns gold. A page covers the floor between the bar and the HUD's top
// strip, so the cash and the rubies stay in view; the home tab has no page: the floor shows.
#include "features/badges.h"
#include "features/tab_controller.h"
#include "floor/kestrix_manager.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"
#include "ui/gameplay_view.h"

namespace kx::scene {

using CustomUtils::TabType;
using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

constexpr float kTabBarHeight = 128.0f;
constexpr float kTopStripHeight = 364.0f;  // the HUD's strip and the wallet button under it
constexpr int kPagesCanvasOrder = 5;       // over the HUD (0), under the dialogs (10)
constexpr Color kTabNormal{0.62f, 0.64f, 0.78f, 1.0f};
constexpr Color kPageBackground{0.13f, 0.11f, 0.27f, 0.97f};

struct TabLook {
  TabType type;
  const char* name;
  const char* caption;
  const char* icon;
};

constexpr TabLook kTabs[] = {
    {TabType::SHOP, "ShopTab", "SHOP", "icon_shop"},
    {TabType::YOUR_CITY, "CityTab", "CITY", "icon_tab_city"},
    {TabType::HOME, "HomeTab", "HOME", "icon_tab_home"},
    {TabType::UPGRADE, "UpgradeTab", "UPGRADE", "icon_tab_upgrade"},
    {TabType::RANKING, "RankingTab", "RANKING", "icon_tab_ranking"},
};

CustomUtils::TabButton& MakeTab(Engine& engine, GameObject& bar, const TabLook& look, int index) {
  const float width = 1080.0f / 5.0f;
  GameObject& tab =
      UiBox(engine, bar, look.name, Vec2(0.0f, 0.5f),
            {width * (static_cast<float>(index) + 0.5f), 0.0f}, {width, kTabBarHeight});
  ui::UIImage& hit = AddImage(tab, "", Color{1.0f, 1.0f, 1.0f, 0.0f});
  auto& button = tab.AddComponent<ui::UIButton>();
  button.targetGraphic = &hit;
  button.pressedScale = 0.94f;

  GameObject& mark =
      UiBox(engine, tab, "Selected", kCentre, {0.0f, 0.0f}, {width - 10.0f, kTabBarHeight - 12.0f});
  ui::UIImage& markImage =
      AddPlate(mark, art::slice::kCard, Color{1.0f, 0.85f, 0.3f, 0.22f}, false);
  mark.SetActive(false);
  ui::UIImage& icon =
      AddImage(UiBox(engine, tab, "Icon", kTopCentre, {0.0f, -46.0f}, {72.0f, 72.0f}), look.icon,
               kTabNormal, false);
  ui::UIText& name = UiLabel(engine, tab, "Name", kBottomCentre, {0.0f, 22.0f}, {width, 34.0f},
                             look.caption, 28.0f, kTabNormal);
  Outline(name, ui_look::kThinOutline);

  auto& tabButton = tab.AddComponent<CustomUtils::TabButton>();
  tabButton.tabType = look.type;
  tabButton.icon = &icon;
  tabButton.txtName = &name;
  tabButton.selectedImage = &markImage;
  tabButton.selectedMark = &mark;
  tabButton.normalColor = kTabNormal;
  tabButton.selectedColor = ui_look::kGoldText;
  tabButton.button = &button;
  return tabButton;
}

// A page: a full screen over the floor between the bar and the top strip.
GameObject& PageRoot(Engine& engine, GameObject& pages, std::string name, TabType type,
                     CustomUtils::TabController& tabs) {
  GameObject& page = engine.CreateObject(std::move(name), &pages);
  auto& rect = page.AddComponent<ui::UIRect>();
  rect.Stretch();
  rect.sizeDelta = Vec2(0.0f, -(kTabBarHeight + kTopStripHeight));
  rect.anchoredPosition = Vec2(0.0f, (kTabBarHeight - kTopStripHeight) * 0.5f);
  page.AddComponent<CustomUtils::TabPage>().tabType = type;
  tabs.listTabPage.emplace_back(*page.GetComponent<CustomUtils::TabPage>());
  return page;
}

// A page with a title and a message: the city (not built yet).
void MessagePage(Engine& engine, GameObject& page, const char* title, const char* message,
                 const char* line, const char* icon) {
  AddImage(page, "", kPageBackground);
  UiRibbon(engine, page, {700.0f, 132.0f}, title);
  AddImage(UiBox(engine, page, "Icon", kCentre, {0.0f, 200.0f}, {260.0f, 260.0f}), icon,
           Color::White(), false);
  Outline(UiLabel(engine, page, "Message", kCentre, {0.0f, -10.0f}, {900.0f, 100.0f}, message,
                  ui_look::kTitleSize, ui_look::kLight));
  ui::UIText& detail = UiLabel(engine, page, "Detail", kCentre, {0.0f, -120.0f}, {800.0f, 140.0f},
                               line, ui_look::kBodySize, ui_look::kLight.WithAlpha(0.8f));
  detail.wrap = true;
}

// The rubies in a pill under the settings button's corner; tapping it opens the shop's rubies.
void BuildRubyTopBar(Engine& engine, SceneParts& parts) {
  GameObject* strip =
      parts.hudCanvas ? parts.hudCanvas->FindDescendant("GamePlayView/TopBar") : nullptr;
  if (!strip) return;
  GameObject& pill = UiBox(engine, *strip, "RubyBar", kTopLeft, {150.0f, -318.0f}, {230.0f, 80.0f});
  ui::UIImage& plate = AddPlate(pill, art::slice::kPill, Color::White());
  auto& button = pill.AddComponent<ui::UIButton>();
  button.targetGraphic = &plate;
  button.pressedScale = 0.95f;
  AddImage(UiBox(engine, pill, "Icon", kLeft, {40.0f, 2.0f}, {76.0f, 76.0f}), "reward_ruby",
           Color::White(), false);
  ui::UIText& amount = UiLabel(engine, pill, "Amount", kCentre, {26.0f, 0.0f}, {150.0f, 64.0f}, "0",
                               48.0f, ui_look::kLight);
  amount.bestFit = true;
  amount.minFontSize = 26.0f;
  Outline(amount);
  auto& bar = pill.AddComponent<CustomUtils::RubyTopBar>();
  bar.txtAmount = &amount;
  bar.button = &button;
}

// The upgrade badge on the HUD's wallet button: an affordable slot upgrade waits.
void BuildWalletBadge(Engine& engine, SceneParts& parts) {
  Kestrix::GamePlayView* hud = parts.hud;
  ui::UIButton* wallet = hud ? hud->walletButton.get() : nullptr;
  if (!wallet) return;
  GameObject& badge = UiBox(engine, wallet->gameObject(), "UpgradeBadge", kTopRight, {-8.0f, -8.0f},
                            {50.0f, 50.0f});
  AddImage(badge, "ui_badge", Color::White(), false);
  Outline(AddText(badge, "!", 30.0f, ui_look::kLight), ui_look::kThinOutline);
  badge.SetActive(false);
  wallet->gameObject().AddComponent<CustomUtils::UpgradeCounting>().goContent = &badge;
}

}  // namespace

void BuildTabs(Engine& engine, SceneParts& parts) {
  auto& tabs = *engine.FindObjectOfType<CustomUtils::TabController>(true);
  GameObject& canvas = engine.CreateObject("PagesCanvas");
  canvas.AddComponent<ui::Canvas>().sortOrder = kPagesCanvasOrder;

  GameObject& pages = UiFill(engine, canvas, "Pages");
  // The home tab shows the floor: its page is empty and takes no taps.
  PageRoot(engine, pages, "HomePage", TabType::HOME, tabs);
  GameObject& shop = PageRoot(engine, pages, "ShopPage", TabType::SHOP, tabs);
  CustomUtils::ShopScrollHelper* helper = nullptr;
  BuildShopPage(engine, shop, helper);
  tabs.shopScrollHelper = helper;
  GameObject& city = PageRoot(engine, pages, "CityPage", TabType::YOUR_CITY, tabs);
  MessagePage(engine, city, "YOUR CITY", "Coming soon",
              "Your city is being built. Keep sorting: it opens in a later update.",
              "icon_tab_city");
  GameObject& upgrade = PageRoot(engine, pages, "UpgradePage", TabType::UPGRADE, tabs);
  BuildUpgradePage(engine, upgrade);
  GameObject& ranking = PageRoot(engine, pages, "RankingPage", TabType::RANKING, tabs);
  BuildLeaderboardPage(engine, ranking);
  for (GameObject* page : pages.children()) page->SetActive(false);

  GameObject& bar = UiBox(engine, canvas, "TabBar", kBottomCentre, {0.0f, kTabBarHeight * 0.5f},
                          {1080.0f, kTabBarHeight});
  AddImage(bar, "ui_top_shade", ui_look::kTopShade);
  int index = 0;
  for (const TabLook& look : kTabs) {
    CustomUtils::TabButton& tab = MakeTab(engine, bar, look, index++);
    tabs.listTabButton.emplace_back(tab);
    if (look.type == TabType::SHOP)
      UiBadge(engine, tab.gameObject(), CustomUtils::BadgeCountingType::FreeItemInShow,
              {-36.0f, -20.0f});
    if (look.type == TabType::UPGRADE)
      UiBadge(engine, tab.gameObject(), CustomUtils::BadgeCountingType::NewUpgrade,
              {-36.0f, -20.0f});
    if (look.type == TabType::RANKING)
      UiBadge(engine, tab.gameObject(), CustomUtils::BadgeCountingType::NewRanking,
              {-36.0f, -20.0f});
  }

  BuildRubyTopBar(engine, parts);
  BuildWalletBadge(engine, parts);
}

}  // namespace kx::scene
