// The more menu on the HUD (a round button under the shop button, its list of feature buttons
// unfolding below it over a darkening overlay) and the settings dialog with its two switches.
#include "features/badges.h"
#include "features/more_button.h"
#include "scene/daily_build.h"
#include "store/iap.h"
#include "ui/settings_dialog.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

// Builds the settings dialog and the HUD's more menu, passing the created widgets to a controller
// component and binding its buttons last. For the menu, the overlay is made first, then the round
// button and the list of four entries. Each entry adds its own animator to the controller while it
// is being built, so the order of those calls is the order of the animators. The settings dialog
// uses one row layout twice, with a switch at the right end of each row.
constexpr Vec2 kMorePlace{-112.0f, -470.0f};  // from the HUD's top-right corner
constexpr float kMoreDiameter = 124.0f;
constexpr float kEntryDiameter = 132.0f;
constexpr float kEntryStep = 170.0f;

// One entry of the list: a round button with its caption under it, starting folded (scale 0).
// The list runs leftwards from the more button, in a row over the wallet's end of the floor,
// clear of the booster buttons at the floor's sides.
ui::UIButton& Entry(Engine& engine, GameObject& list, std::string name, int index, Color colour,
                    std::string icon, std::string caption, Kestrix::MoreButton& more) {
  ui::UIButton& button =
      UiRoundButton(engine, list, std::move(name), kRight,
                    {-kEntryDiameter * 0.5f - kEntryStep * static_cast<float>(index), 0.0f},
                    kEntryDiameter, colour, std::move(icon));
  GameObject& object = button.gameObject();
  // Narrower than the step between entries, so neighbouring captions never touch.
  ui::UIText& label =
      UiLabel(engine, object, "Label", kBottomCentre, {0.0f, -10.0f}, {kEntryStep - 22.0f, 44.0f},
              std::move(caption), 32.0f, ui_look::kLight);
  label.bestFit = true;
  label.minFontSize = 20.0f;
  Outline(label, ui_look::kThinOutline);
  auto& animator = object.AddComponent<anim::Animator>();
  animator.AddState("ShowButton", ScaleClip("ShowButton", 0.0f, 1.0f, 0.18f));
  animator.AddState("HideButton", ScaleClip("HideButton", 1.0f, 0.0f, 0.18f));
  object.transform.localScale = {0.0f, 0.0f, 1.0f};
  more.listButton.emplace_back(&animator);
  return button;
}

// A switch: its "on" look (child 0) and "off" look (child 1), green and grey pills.
ui::UIToggle& Switch(Engine& engine, GameObject& row) {
  GameObject& object = UiBox(engine, row, "Toggle", kRight, {-130.0f, 0.0f}, {220.0f, 100.0f});
  auto& toggle = object.AddComponent<ui::UIToggle>();
  for (const bool on : {true, false}) {
    GameObject& look = UiFill(engine, object, on ? "On" : "Off");
    AddPlate(look, art::slice::kTintPill, on ? ui_look::kAdvertButton : ui_look::kQuietButton);
    Outline(AddText(UiFill(engine, look, "Caption"), on ? "ON" : "OFF", 46.0f, ui_look::kLight),
            ui_look::kThinOutline);
  }
  return toggle;
}

GameObject& SettingRow(Engine& engine, GameObject& panel, std::string name, float y,
                       std::string icon, std::string label) {
  GameObject& row = UiBox(engine, panel, std::move(name), kTopCentre, {0.0f, y}, {720.0f, 150.0f});
  AddPlate(row, art::slice::kCard, Color::White(), false);
  GameObject& badge = UiBox(engine, row, "Icon", kLeft, {90.0f, 0.0f}, {110.0f, 110.0f});
  AddImage(badge, "ui_round", ui_look::kSettingsButton, false);
  AddImage(UiBox(engine, badge, "Picture", kCentre, {}, {70.0f, 70.0f}), std::move(icon),
           Color::White(), false);
  ui::UIText& text = UiLabel(engine, row, "Label", kLeft, {300.0f, 0.0f}, {260.0f, 80.0f},
                             std::move(label), 50.0f, ui_look::kInk);
  text.alignment = ui::TextAlignment::MiddleLeft;
  return row;
}

}  // namespace

void BuildSettingsDialog(Engine& engine, SceneParts& parts) {
  GameObject& root =
      FeatureDialogRoot(engine, parts, "SettingsDialog", Kestrix::DialogType::Settings);
  auto& settings = root.AddComponent<Kestrix::Settings>();
  GameObject& panel = FeaturePanel(engine, root, {860.0f, 730.0f}, "SETTINGS");
  settings.musicToggle =
      &Switch(engine, SettingRow(engine, panel, "MusicRow", -220.0f, "icon_music", "MUSIC"));
  settings.sfxToggle =
      &Switch(engine, SettingRow(engine, panel, "SoundRow", -400.0f, "icon_sound", "SOUND"));
  settings.closeButton = &CloseCross(engine, panel);
  settings.restoreButton =
      &UiPlateButton(engine, panel, "RestoreButton", kTopCentre, {0.0f, -580.0f}, {560.0f, 110.0f},
                     ui_look::kMainButton, "RESTORE PURCHASES");
  settings.restorePurchases = [] { Vantorgames::IAP::RestorePurchases(); };
  settings.BindButtons();
}

void BuildMoreMenu(Engine& engine, SceneParts& parts) {
  GameObject& canvas = *parts.hudCanvas;
  GameObject& overlay = UiFill(engine, canvas, "MoreOverlay");
  ui::UIImage& shade = AddImage(overlay, "backdrop", Color{0.0f, 0.0f, 0.0f, 0.0f});
  auto& overlayButton = overlay.AddComponent<ui::UIButton>();
  overlayButton.pressedTint = Color::White();
  overlay.SetActive(false);

  GameObject& menu = UiFill(engine, canvas, "MoreMenu");
  auto& more = menu.AddComponent<Kestrix::MoreButton>();
  more.overlay = &overlay;
  more.matOverlay = &shade;
  more.overlayButton = &overlayButton;
  more.moreButton = &UiRoundButton(engine, menu, "MoreButton", kTopRight, kMorePlace, kMoreDiameter,
                                   Color{0.55f, 0.35f, 0.9f, 1.0f}, "icon_more");
  // The list starts beside the more button and unfolds leftwards.
  GameObject& list = engine.CreateObject("List", &menu);
  list.AddComponent<ui::UIRect>().Place(kTopRight,
                                        kMorePlace - Vec2(kMoreDiameter * 0.5f + 24.0f, 0.0f),
                                        {4.0f * kEntryStep, 240.0f}, {1.0f, 0.5f});
  more.pivotList = &list;
  more.spinButton = &Entry(engine, list, "SpinEntry", 0, Color{1.0f, 0.45f, 0.4f, 1.0f},
                           "icon_spin", "SPIN", more);
  more.dailyLoginButton = &Entry(engine, list, "DailyLoginEntry", 1, Color{0.3f, 0.72f, 1.0f, 1.0f},
                                 "icon_calendar", "DAILY", more);
  more.missionButton = &Entry(engine, list, "MissionsEntry", 2, Color{0.4f, 0.82f, 0.4f, 1.0f},
                              "icon_missions", "MISSIONS", more);
  more.settingsButton = &Entry(engine, list, "SettingsEntry", 3, ui_look::kSettingsButton,
                               "icon_settings", "SETTINGS", more);
  // What waits behind the folded menu shows on its button; unfolded, on the entry it is behind.
  UiBadge(engine, more.moreButton->gameObject(), CustomUtils::BadgeCountingType::GroupMonFunctions,
          {-14.0f, -14.0f});
  UiBadge(engine, more.spinButton->gameObject(), CustomUtils::BadgeCountingType::DoableSpin,
          {-10.0f, -10.0f});
  UiBadge(engine, more.dailyLoginButton->gameObject(),
          CustomUtils::BadgeCountingType::DoableDailyLogin, {-10.0f, -10.0f});
  more.BindButtons();
}

}  // namespace kx::scene
