// The missions dialog: three day tabs across the top, the chosen day's missions as rows (the
// mission's picture, its text, a progress bar with the percentage, a tick once done) and the
// withdraw button at the foot.
#include <fmt/format.h>

#include "features/three_days_mission_dialog.h"
#include "scene/daily_build.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

// As wide as the "Tasks" box that holds the rows; change both together.
constexpr Vec2 kRowSize{880.0f, 190.0f};
constexpr float kRowGap = 14.0f;

// One mission row; rows made under the same list stack downwards in the order they are made.
engine::Prefab TaskRowTemplate() {
  // Captures nothing but uses the constants above, so the template can be kept and called long
  // after this function has returned.
  return [](Engine& engine, GameObject* parent) -> GameObject& {
    // Rows already being destroyed are skipped, so a list refilled while its old rows are going
    // away starts again from the top. The count comes before the new row is created under the
    // parent, or the row would count itself. Without a parent the index is 0.
    int index = 0;
    if (parent)
      for (const GameObject* child : parent->children())
        if (!child->IsDestroying()) ++index;
    GameObject& row = engine.CreateObject("TaskRow", parent);
    // The first row's centre is at -95 and each further one lies 190 + 14 = 204 lower: -299, then
    // -503.
    const float y = -kRowSize.y * 0.5f - static_cast<float>(index) * (kRowSize.y + kRowGap);
    // Made by hand and not with UiBox, which takes its parent by reference, while the parent here
    // may be null.
    row.AddComponent<ui::UIRect>().Place(kTopCentre, {0.0f, y}, kRowSize);
    AddPlate(row, art::slice::kCard, Color::White(), false);
    auto& task = row.AddComponent<Kestrix::TaskUI>();
    GameObject& picture = UiBox(engine, row, "Picture", kLeft, {100.0f, 0.0f}, {130.0f, 130.0f});
    task.destination = &AddImage(picture, "", Color::White(), false);
    ui::UIText& text = UiLabel(engine, row, "Text", kLeft, {470.0f, 36.0f}, {540.0f, 70.0f}, "",
                               40.0f, ui_look::kInk);
    text.alignment = ui::TextAlignment::MiddleLeft;
    text.bestFit = true;
    text.minFontSize = 26.0f;
    task.descText = &text;
    // Starts at the same left edge as the text above it: 450 - 250 = 200 here, 470 - 270 = 200
    // there.
    GameObject& track = UiBox(engine, row, "Bar", kLeft, {450.0f, -40.0f}, {500.0f, 44.0f});
    AddPlate(track, art::slice::kBarBack, Color::White(), false);
    GameObject& fill = UiBox(engine, track, "Fill", kCentre, {}, {490.0f, 34.0f});
    ui::UIImage& bar = AddPlate(fill, art::slice::kBar, ui_look::kCashBar, false);
    bar.fillMethod = ui::FillMethod::Horizontal;
    task.progressFill = &bar;
    task.progressText =
        &Outline(AddText(UiFill(engine, track, "Percent"), "", 32.0f, ui_look::kLight),
                 ui_look::kThinOutline);
    GameObject& tick = UiBox(engine, row, "Tick", kRight, {-80.0f, 0.0f}, {110.0f, 110.0f});
    AddImage(tick, "icon_tick", Color::White(), false);
    tick.SetActive(false);
    task.goTick = &tick;
    // A one-unit hidden box with no picture or button on it; it gives `goCompleteButton` an object
    // to point at.
    GameObject& complete =
        UiBox(engine, row, "CompleteButton", kRight, {-80.0f, 0.0f}, {1.0f, 1.0f});
    complete.SetActive(false);
    task.goCompleteButton = &complete;
    return row;
  };
}

}  // namespace

void BuildMissionsDialog(Engine& engine, SceneParts& parts) {
  GameObject& root = FeatureDialogRoot(engine, parts, "ThreeDaysMissionDialog",
                                       Kestrix::DialogType::ThreeDaysMission);
  auto& dialog = root.AddComponent<Kestrix::ThreeDaysMissionDialog>();
  GameObject& panel = FeaturePanel(engine, root, {1000.0f, 1560.0f}, "MISSIONS");
  // The tab's ID counts from 0 and matches its place in `listTabs`, while its caption counts from
  // 1: ID 0 reads "Day 1". Centres 300 apart leave 20 units between tabs 280 wide.
  for (int i = 0; i < 3; ++i) {
    GameObject& tabObject =
        UiBox(engine, panel, fmt::format("Tab{}", i), kTopCentre,
              {(static_cast<float>(i) - 1.0f) * 300.0f, -200.0f}, {280.0f, 150.0f});
    auto& tab = tabObject.AddComponent<Kestrix::TabUI>();
    ui::UIImage& back = AddPlate(tabObject, art::slice::kButton, Color::White());
    auto& button = tabObject.AddComponent<ui::UIButton>();
    button.targetGraphic = &back;
    tab.bg = &back;
    tab.button = &button;
    tab.tabNameText = &Outline(AddText(UiFill(engine, tabObject, "Name"),
                                       fmt::format("Day {}", i + 1), 46.0f, ui_look::kLight),
                               ui_look::kThinOutline);
    tab.selectedColor = ui_look::kMainButton;
    tab.normalColor = Color{0.55f, 0.5f, 0.78f, 1.0f};
    tab.deactiveColor = Color{0.62f, 0.62f, 0.66f, 1.0f};
    tab.selectTextColor = ui_look::kLight;
    tab.normalTextColor = Color{0.92f, 0.92f, 1.0f, 1.0f};
    tab.deactiveTextColor = Color{0.85f, 0.85f, 0.85f, 1.0f};
    tab.manager = &dialog;
    // Called once the tab has its widgets, colours and manager, so all of them are there if
    // setting the ID needs them.
    tab.SetID(i);
    dialog.listTabs.emplace_back(&tab);
  }
  // The centre is 300 + 840 / 2 below the panel's top, so the list's upper edge is at -300, just
  // under the tabs, which end at -275. Four rows fit: 4 * 190 + 3 * 14 = 802 of 840 units.
  dialog.pivotTasks =
      &UiBox(engine, panel, "Tasks", kTopCentre, {0.0f, -300.0f - 420.0f}, {880.0f, 840.0f});
  // No rows are made here; the dialog only receives the means to make them under `pivotTasks`.
  dialog.taskTemplate = TaskRowTemplate();
  dialog.buttonWithdraw =
      &UiPlateButton(engine, panel, "WithdrawButton", kBottomCentre, {0.0f, 120.0f},
                     {520.0f, 140.0f}, ui_look::kMainButton, "WITHDRAW");
  dialog.closeButton = &CloseCross(engine, panel);
  // Comes after the tabs and both buttons have been assigned.
  dialog.BindButtons();
}

}  // namespace kx::scene
