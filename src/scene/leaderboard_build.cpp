// The leaderboard page of the ranking tab: a title, the rows (rank, avatar, name and cash
// each) in a list that scrolls when they outgrow the page, a message where the rows would be
// while there are none, and the player's own row at the foot, whose name is a field: the
// player sees their name there first, on the page that shows it to others, and a tap on it
// (or on its pencil) edits it in place, with DONE where the cash was.
//
// Layout (reference units): the title band at the top, the own row's band at the bottom,
// the list between them. The page fills whatever box it is given.
#include <string>

#include "online/leaderboard_manager.h"
#include "platform/codec/display_name.h"
#include "platform/ui/text_field.h"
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
constexpr float kTitleBand = 150.0f;  // the title, as on the other tabs' pages
constexpr float kOwnBand = 24.0f + kRowHeight + 10.0f + 24.0f;  // the own row and its margins
constexpr Color kPageBackground{0.13f, 0.11f, 0.27f, 0.97f};

std::vector<std::string> AvatarSprites() {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < art::kAvatarCount; ++i) names.push_back(art::AvatarName(i));
  return names;
}

// One row's widgets on `row`, wired into its LeaderboardItem (the name label too unless the
// row's name is a field).
LeaderboardItem& RowWidgets(Engine& engine, GameObject& row, bool nameLabel = true) {
  auto& item = row.AddComponent<LeaderboardItem>();
  item.itemBg = &AddImage(row, "rank_bg_more", Color::White(), false);
  item.rank1Sprite = "rank_bg_1";
  item.rank2Sprite = "rank_bg_2";
  item.rank3Sprite = "rank_bg_3";
  item.rankMoreThan3Sprite = "rank_bg_more";
  item.txtRankIndex = &Outline(UiLabel(engine, row, "Rank", kLeft, {56.0f, 0.0f}, {90.0f, 50.0f},
                                       "", 40.0f, ui_look::kLight),
                               ui_look::kThinOutline);
  item.avatar = &AddImage(UiBox(engine, row, "Avatar", kLeft, {140.0f, 0.0f}, {50.0f, 50.0f}),
                          art::AvatarName(0), Color::White(), false);
  item.listAvatarSprites = AvatarSprites();
  if (nameLabel) {
    ui::UIText& name = UiLabel(engine, row, "Name", kLeft, {420.0f, 0.0f}, {440.0f, 46.0f}, "",
                               32.0f, ui_look::kLight);
    name.bestFit = true;
    name.minFontSize = 22.0f;
    item.txtName = &Outline(name, ui_look::kThinOutline);
  }
  ui::UIText& cash = UiLabel(engine, row, "Cash", kRight, {-130.0f, 0.0f}, {220.0f, 50.0f}, "",
                             38.0f, ui_look::kGoldText);
  cash.bestFit = true;
  cash.minFontSize = 20.0f;
  item.txtCash = &Outline(cash, ui_look::kThinOutline);
  return item;
}

// The list between the title and the own row: a scroll view whose content the rows fill.
GameObject& RowList(Engine& engine, GameObject& page) {
  GameObject* content = nullptr;
  UiScrollList(engine, page, "Rows", kTitleBand, 0.0f, content);
  // Under the title and above the own row's band.
  auto* viewport = content->parent()->GetComponent<ui::UIRect>();
  viewport->sizeDelta = Vec2(0.0f, -(kTitleBand + kOwnBand));
  viewport->anchoredPosition = Vec2(0.0f, (kOwnBand - kTitleBand) * 0.5f);
  return *content;
}

// The own row's name as a field: its plate, its text, a pencil saying it can be changed, and,
// while editing, a brighter plate and DONE over the cash.
void NameField(Engine& engine, GameObject& own, LeaderboardManager& manager) {
  constexpr float kFieldX = 450.0f;  // the field's centre from the row's left edge
  GameObject& box = UiBox(engine, own, "NameField", kLeft, {kFieldX, 0.0f}, {520.0f, 56.0f});
  AddImage(box, "name_field", Color::White());
  auto& field = box.AddComponent<ui::TextField>();
  field.maxCharacters = codec::kDisplayNameMaxCharacters;
  field.pressedScale = 0.97f;
  ui::UIText& text = UiLabel(engine, box, "Text", kLeft, {245.0f, 0.0f}, {440.0f, 50.0f}, "", 32.0f,
                             ui_look::kLight);
  text.alignment = ui::TextAlignment::MiddleLeft;
  text.bestFit = true;
  text.minFontSize = 22.0f;
  field.label = &Outline(text, ui_look::kThinOutline);
  AddImage(UiBox(engine, box, "Pencil", kRight, {-28.0f, 0.0f}, {40.0f, 40.0f}), "icon_pencil",
           Color::White(), false);

  GameObject& editing = UiBox(engine, own, "Editing", kCentre, {0.0f, 0.0f}, {kRowWidth, 70.0f});
  AddImage(UiBox(engine, editing, "Glow", kLeft, {kFieldX, 0.0f}, {532.0f, 66.0f}),
           "name_field_glow", Color::White(), false);
  field.doneButton = &UiPlateButton(engine, editing, "DoneButton", kRight, {-120.0f, 0.0f},
                                    {210.0f, 66.0f}, ui_look::kMainButton, "DONE");
  field.editingLook = &editing;
  editing.SetActive(false);

  // Why a name was refused, just above the row.
  ui::UIText& problem = UiLabel(engine, own, "NameProblem", kTopCentre, {0.0f, 40.0f},
                                {kRowWidth, 44.0f}, "", 28.0f, {1.0f, 0.55f, 0.5f, 1.0f});
  Outline(problem, ui_look::kThinOutline);
  problem.gameObject().SetActive(false);

  manager.nameField = &field;
  manager.txtNameProblem = &problem;
}

}  // namespace

LeaderboardManager& BuildLeaderboardPage(Engine& engine, GameObject& page) {
  AddImage(page, "", kPageBackground);
  GameObject& header =
      UiBox(engine, page, "Header", kTopCentre, {0.0f, -kTitleBand * 0.5f}, {1080.0f, kTitleBand});
  Outline(UiLabel(engine, header, "Title", kCentre, {0.0f, 10.0f}, {600.0f, 90.0f}, "RANKING",
                  ui_look::kTitleSize + 8.0f, ui_look::kGoldText));

  GameObject& pivot = RowList(engine, page);
  auto& manager = page.AddComponent<LeaderboardManager>();
  manager.pivot = &pivot;
  manager.rowPitch = kRowHeight + kRowGap;
  manager.rowTemplate = [](Engine& e, GameObject* parent) -> GameObject& {
    // Rows stack downwards in the order they are made.
    const float index = static_cast<float>(parent->children().size());
    GameObject& row =
        UiBox(e, *parent, "Row", kTopCentre, {0.0f, -(index + 0.5f) * (kRowHeight + kRowGap)},
              {kRowWidth, kRowHeight});
    RowWidgets(e, row);
    return row;
  };

  // Where the rows would be: why there are none yet.
  GameObject& status = UiBox(engine, page, "Status", kCentre, {0.0f, 60.0f}, {900.0f, 560.0f});
  AddImage(UiBox(engine, status, "Icon", kTopCentre, {0.0f, -130.0f}, {240.0f, 240.0f}),
           "icon_ranking", Color::White(), false);
  manager.statusPanel = &status;
  manager.txtStatus = &Outline(UiLabel(engine, status, "Message", kCentre, {0.0f, -50.0f},
                                       {900.0f, 100.0f}, "", ui_look::kTitleSize, ui_look::kLight));
  manager.txtStatus->bestFit = true;
  manager.txtStatus->minFontSize = 30.0f;
  ui::UIText& detail = UiLabel(engine, status, "Detail", kCentre, {0.0f, -170.0f}, {800.0f, 140.0f},
                               "", ui_look::kBodySize, ui_look::kLight.WithAlpha(0.8f));
  detail.wrap = true;
  manager.txtStatusDetail = &detail;

  GameObject& own =
      UiBox(engine, page, "MyRanking", kBottomCentre, {0.0f, 24.0f + kRowHeight * 0.5f},
            {kRowWidth + 20.0f, kRowHeight + 10.0f});
  LeaderboardItem& mine = RowWidgets(engine, own, false);
  // Until the player's row is found: no rank yet. Its plate stays the player's own colour.
  mine.rank1Sprite = mine.rank2Sprite = mine.rank3Sprite = mine.rankMoreThan3Sprite = "rank_bg_own";
  mine._index = "-";
  mine._cash = "";
  manager.myRanking = &mine;
  NameField(engine, own, manager);
  return manager;
}

}  // namespace kx::scene
