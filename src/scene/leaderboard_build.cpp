// The leaderboard page (rank, avatar, name and cash per row; the player's own row at the
// foot) and, until the tab bar carries a ranking tab, a screen of its own over the floor that
// the HUD's trophy button opens.
//
// Layout (reference units): a title ribbon, then up to 20 rows of kRowHeight under it, then
// the own row at the bottom edge. The page fills whatever box it is given.
#include <string>

#include "online/leaderboard_manager.h"
#include "online/ranking_screen.h"
#include "scene/art/art.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

constexpr float kRowHeight = 58.0f;
constexpr float kRowGap = 4.0f;
constexpr float kRowWidth = 960.0f;
constexpr float kTitleBand = 150.0f;  // room the ribbon takes at the top
constexpr Color kPageBackground{0.13f, 0.11f, 0.27f, 0.97f};
constexpr int kScreenCanvasOrder = 6;  // over the HUD, under the dialogs
constexpr float kScreenTop = 70.0f;    // the ribbon's overhang above its page

std::vector<std::string> AvatarSprites() {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < art::kAvatarCount; ++i) names.push_back(art::AvatarName(i));
  return names;
}

// One row's widgets on `row`, wired into its LeaderboardItem.
LeaderboardItem& RowWidgets(Engine& engine, GameObject& row) {
  auto& item = row.AddComponent<LeaderboardItem>();
  item.itemBg = &AddImage(row, "rank_bg_more", Color::White(), false);
  item.rank1Sprite = "rank_bg_1";
  item.rank2Sprite = "rank_bg_2";
  item.rank3Sprite = "rank_bg_3";
  item.rankMoreThan3Sprite = "rank_bg_more";
  item.txtRankIndex = &Outline(UiLabel(engine, row, "Rank", kLeft, {56.0f, 0.0f}, {90.0f, 50.0f}, "",
                                       40.0f, ui_look::kLight),
                               ui_look::kThinOutline);
  item.avatar = &AddImage(UiBox(engine, row, "Avatar", kLeft, {140.0f, 0.0f}, {50.0f, 50.0f}),
                          art::AvatarName(0), Color::White(), false);
  item.listAvatarSprites = AvatarSprites();
  ui::UIText& name = UiLabel(engine, row, "Name", kLeft, {420.0f, 0.0f}, {440.0f, 46.0f}, "", 30.0f,
                             ui_look::kLight);
  name.bestFit = true;
  name.minFontSize = 16.0f;
  item.txtName = &Outline(name, ui_look::kThinOutline);
  ui::UIText& cash = UiLabel(engine, row, "Cash", kRight, {-130.0f, 0.0f}, {220.0f, 50.0f}, "", 38.0f,
                             ui_look::kGoldText);
  cash.bestFit = true;
  cash.minFontSize = 20.0f;
  item.txtCash = &Outline(cash, ui_look::kThinOutline);
  return item;
}

}  // namespace

LeaderboardManager& BuildLeaderboardPage(Engine& engine, GameObject& page) {
  AddImage(page, "", kPageBackground);
  UiRibbon(engine, page, {700.0f, 132.0f}, "RANKING");

  GameObject& pivot = UiBox(engine, page, "Rows", kTopCentre, {0.0f, -kTitleBand}, {kRowWidth, 0.0f});
  auto& manager = page.AddComponent<LeaderboardManager>();
  manager.pivot = &pivot;
  manager.rowTemplate = [](Engine& e, GameObject* parent) -> GameObject& {
    // Rows stack downwards in the order they are made.
    const float index = static_cast<float>(parent->children().size());
    GameObject& row = UiBox(e, *parent, "Row", kTopCentre,
                            {0.0f, -(index + 0.5f) * (kRowHeight + kRowGap)}, {kRowWidth, kRowHeight});
    RowWidgets(e, row);
    return row;
  };

  GameObject& own = UiBox(engine, page, "MyRanking", kBottomCentre, {0.0f, 24.0f + kRowHeight * 0.5f},
                          {kRowWidth + 20.0f, kRowHeight + 10.0f});
  LeaderboardItem& mine = RowWidgets(engine, own);
  // Until the player's row is found: no rank yet. Its plate stays the player's own colour.
  mine.rank1Sprite = mine.rank2Sprite = mine.rank3Sprite = mine.rankMoreThan3Sprite = "rank_bg_own";
  mine._index = "-";
  mine._name = "You: not in the top 20 yet";
  mine._cash = "";
  manager.myRanking = &mine;
  return manager;
}

void BuildRankingScreen(Engine& engine, SceneParts& parts) {
  GameObject& canvas = engine.CreateObject("RankingCanvas");
  canvas.AddComponent<ui::Canvas>().sortOrder = kScreenCanvasOrder;
  // Below the top edge by the ribbon's overhang, so the title shows whole.
  GameObject& screen = UiBox(engine, canvas, "RankingScreen", kTopCentre, {0.0f, -960.0f - kScreenTop * 0.5f},
                             {1080.0f, 1920.0f - kScreenTop});
  BuildLeaderboardPage(engine, screen);
  auto& ranking = canvas.AddComponent<VantorGamePackage::RankingScreen>();
  ranking.screen = &screen;
  ranking.closeButton = &UiRoundButton(engine, screen, "CloseButton", kTopRight, {-70.0f, -40.0f}, 100.0f,
                                       ui_look::kShopButton, "icon_close");
  screen.SetActive(false);

  GameObject* strip = parts.hudCanvas ? parts.hudCanvas->FindDescendant("GamePlayView/TopBar") : nullptr;
  if (!strip) return;
  ranking.openButton = &UiRoundButton(engine, *strip, "RankingButton", kTopRight, {-86.0f, -318.0f},
                                      100.0f, ui_look::kSettingsButton, "icon_ranking");
}

}  // namespace kx::scene
