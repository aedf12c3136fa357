// The canvases, the HUD over the floor and the UI manager (the "+$" popup: plus_money_build.cpp).
//
// HUD layout (reference units): a shaded top strip with the round settings and shop buttons in
// its corners, the cash in a pill with the wallet speed under it, the milestone bar with its
// gift, and the wallet button under those; the two round booster buttons at the sides of the
// floor, clear of where notes land, each ringed by its remaining time; a scrolling tip along
// the bottom edge below the slots. Figures over the floor are white with a dark outline.
#include "floor/kestrix_manager.h"
#include "platform/anim/animator.h"
#include "platform/render/text_mesh.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"
#include "scene/scene_widgets.h"
#include "ui/banner_text.h"
#include "ui/gameplay_view.h"
#include "ui/ui_manager.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using render::Color;

namespace {

constexpr float kTopStripHeight = 360.0f;
constexpr float kBoosterDiameter = 170.0f;
constexpr float kBoosterButtonY = 1220.0f;  // from the bottom; beside the notes' landing area

GameObject& MakeCanvas(Engine& engine, std::string name, int sortOrder) {
  GameObject& object = engine.CreateObject(std::move(name));
  object.AddComponent<ui::Canvas>().sortOrder = sortOrder;
  return object;
}

// The cash in its pill, the wallet speed under it.
void BuildCash(Engine& engine, GameObject& strip, Kestrix::GamePlayView& hud) {
  GameObject& pill = UiBox(engine, strip, "CashPill", kTopCentre, {0.0f, -82.0f}, {600.0f, 116.0f});
  AddPlate(pill, art::slice::kPill, Color::White(), false);
  AddImage(UiBox(engine, pill, "Icon", kLeft, {62.0f, 2.0f}, {112.0f, 112.0f}), "reward_cash",
           Color::White(), false);
  ui::UIText& cash = UiLabel(engine, pill, "Cash", kCentre, {44.0f, 0.0f}, {460.0f, 100.0f}, "$0",
                             78.0f, ui_look::kLight);
  cash.bestFit = true;
  cash.minFontSize = 44.0f;
  hud.currentMoneyText = &Outline(cash);

  ui::UIText& speed = UiLabel(engine, strip, "NotesPerSecond", kTopCentre, {0.0f, -170.0f},
                              {460.0f, 50.0f}, "", 40.0f, ui_look::kGoldText);
  hud.currentNotePerSecText = &Outline(speed, ui_look::kThinOutline);
}

// The milestone bar: a track, the cash fill with both round ends, the cash still needed on
// it, and the gift at its end that swells when the milestone is reached.
void BuildCashBar(Engine& engine, GameObject& strip, Kestrix::GamePlayView& hud) {
  GameObject& bar = UiBox(engine, strip, "CashBar", kTopCentre, {-36.0f, -232.0f}, {700.0f, 60.0f});
  AddPlate(bar, art::slice::kBarBack, Color::White(), false);
  GameObject& fill = UiBox(engine, bar, "Fill", kCentre, {0.0f, 0.0f}, {688.0f, 50.0f});
  ui::UIImage& fillImage = AddPlate(fill, art::slice::kBar, ui_look::kCashBar, false);
  fillImage.fillMethod = ui::FillMethod::Horizontal;
  fillImage.SetFillAmount(0.0f);
  hud.sliderMoney = &fillImage;
  GameObject& need = UiFill(engine, bar, "Need");
  hud.sliderText = &Outline(AddText(need, "", 34.0f, ui_look::kLight), ui_look::kThinOutline);

  GameObject& gift = UiBox(engine, strip, "Gift", kTopCentre, {350.0f, -226.0f}, {130.0f, 130.0f});
  AddImage(UiBox(engine, gift, "Glow", kCentre, {0.0f, 0.0f}, {190.0f, 190.0f}), "ui_glow",
           ui_look::kGoldText.WithAlpha(0.7f), false);
  AddImage(UiBox(engine, gift, "Picture", kCentre, {0.0f, 0.0f}, {120.0f, 120.0f}), "icon_gift",
           Color::White(), false);
  auto& giftAnim = gift.AddComponent<anim::Animator>();
  giftAnim.AddState("Idle", RestClip("Idle"));
  giftAnim.AddState("Reward", PulseClip("Reward", 1.25f, 0.6f, true));
  giftAnim.defaultState = "Idle";
  hud.giftAnim = &giftAnim;
}

void BuildTopStrip(Engine& engine, GameObject& root, Kestrix::GamePlayView& hud) {
  GameObject& strip = UiBox(engine, root, "TopBar", kTopCentre, {0.0f, -kTopStripHeight * 0.5f},
                            {1080.0f, kTopStripHeight});
  AddImage(strip, "ui_top_shade", ui_look::kTopShade);

  hud.settingsButton = &UiRoundButton(engine, strip, "SettingsButton", kTopLeft, {86.0f, -86.0f},
                                      124.0f, ui_look::kSettingsButton, "icon_settings");
  hud.shopButton = &UiRoundButton(engine, strip, "ShopButton", kTopRight, {-86.0f, -86.0f}, 124.0f,
                                  ui_look::kShopButton, "icon_shop");
  BuildCash(engine, strip, hud);
  BuildCashBar(engine, strip, hud);
  hud.walletButton = &UiPlateButton(engine, strip, "WalletButton", kTopCentre, {0.0f, -318.0f},
                                    {280.0f, 92.0f}, ui_look::kMainButton, "WALLET");
}

// One booster button: the round plate, the remaining-time ring round it, its figure, the
// stock badge and the countdown under it.
struct BoosterWidgets {
  ui::UIButton* button = nullptr;
  ui::UIText* stock = nullptr;
  ui::UIText* countdown = nullptr;
  ui::UIImage* remaining = nullptr;
  anim::Animator* figure = nullptr;
};

// `workParameter`: the bool that sets the figure working (empty: the figure only rests).
BoosterWidgets BuildBooster(Engine& engine, GameObject& root, std::string name, Vec2 anchor,
                            float x, std::string icon, Color colour,
                            const std::string& workParameter) {
  BoosterWidgets w;
  w.button = &UiButton(engine, root, name + "Button", anchor, {x, 0.0f},
                       {kBoosterDiameter, kBoosterDiameter}, "ui_round", colour);
  ui::UIRect* rect = w.button->gameObject().GetComponent<ui::UIRect>();
  rect->anchorMin = rect->anchorMax = Vec2(anchor.x, kBoosterButtonY / 1920.0f);
  GameObject& button = w.button->gameObject();

  const Vec2 ringSize{kBoosterDiameter * 1.16f, kBoosterDiameter * 1.16f};
  AddImage(UiBox(engine, button, "Track", kCentre, {0.0f, 0.0f}, ringSize), "ui_ring_track",
           Color::White(), false);
  GameObject& ring = UiBox(engine, button, "Remaining", kCentre, {0.0f, 0.0f}, ringSize);
  w.remaining = &AddImage(ring, "ui_ring", ui_look::kLight, false);
  w.remaining->fillMethod = ui::FillMethod::Radial360;
  w.remaining->SetFillAmount(0.0f);

  GameObject& figureObject =
      UiBox(engine, button, "Figure", kCentre, {0.0f, 4.0f}, {112.0f, 112.0f});
  AddImage(figureObject, std::move(icon), Color::White(), false);
  auto& figure = figureObject.AddComponent<anim::Animator>();
  figure.AddState("Idle", RestClip("Idle"));
  figure.AddState("Work", PulseClip("Work", 1.15f, 0.5f, true));
  if (!workParameter.empty()) {
    figure.AddTransition({"Idle", "Work", workParameter, true});
    figure.AddTransition({"Work", "Idle", workParameter, false});
  }
  figure.defaultState = "Idle";
  w.figure = &figure;

  // The stock badge sits on the corner towards the middle of the screen, so the right-hand
  // booster's count is never cut at the window's edge.
  const bool rightHand = anchor.x > 0.5f;
  GameObject& badge = UiBox(engine, button, "Stock", rightHand ? kTopLeft : kTopRight,
                            {rightHand ? 6.0f : -6.0f, -6.0f}, {74.0f, 74.0f});
  AddImage(badge, "ui_badge", Color::White(), false);
  w.stock = &Outline(AddText(badge, "00", 34.0f, ui_look::kLight), ui_look::kThinOutline);
  w.countdown = &Outline(UiLabel(engine, button, "Countdown", kBottomCentre, {0.0f, -44.0f},
                                 {200.0f, 56.0f}, "", 42.0f, ui_look::kLight));
  return w;
}

void BuildBoosters(Engine& engine, GameObject& root, Kestrix::GamePlayView& hud) {
  const BoosterWidgets robot =
      BuildBooster(engine, root, "Robot", kLeft, 110.0f, "icon_robot", ui_look::kRobot, "Robot");
  hud.robotButton = robot.button;
  hud.robotIndicator = robot.stock;
  hud.timerRobot = robot.countdown;
  hud.sliderRobot = robot.remaining;
  hud.robotAnim = robot.figure;

  const BoosterWidgets gold = BuildBooster(engine, root, "GoldTime", kRight, -110.0f,
                                           "icon_gold_time", ui_look::kGoldTime, "");
  hud.goldTimeButton = gold.button;
  hud.goldTimeIndicator = gold.stock;
  hud.timerGoldTime = gold.countdown;
  hud.sliderGoldTime = gold.remaining;
}

// Over the near end of the floor: the wallet has stopped because the floor is full.
void BuildFloorFullCue(Engine& engine, GameObject& root, Kestrix::GamePlayView& hud) {
  GameObject& cue = UiBox(engine, root, "FloorFull", kTopCentre, {0.0f, -kTopStripHeight - 70.0f},
                          {760.0f, 96.0f});
  AddPlate(cue, art::slice::kTintPill, Color{0.86f, 0.2f, 0.24f, 0.95f}, false);
  ui::UIText& text = AddText(cue, "FLOOR FULL - SORT SOME NOTES!", 44.0f, ui_look::kLight);
  text.bestFit = true;
  text.minFontSize = 24.0f;
  Outline(text, ui_look::kThinOutline);
  auto& pulse = cue.AddComponent<anim::Animator>();
  pulse.AddState("Pulse", PulseClip("Pulse", 1.06f, 0.8f, true));
  pulse.defaultState = "Pulse";
  cue.SetActive(false);
  hud.floorFullCue = &cue;
}

void BuildBanner(Engine& engine, GameObject& root) {
  // On the tab bar's top edge (tabs_build.cpp, 128 units tall), low and slim enough to leave
  // the slots' denomination labels, at the trays' near ends just above it, in view.
  GameObject& strip = UiBox(engine, root, "Tips", kBottomCentre, {0.0f, 146.0f}, {1080.0f, 36.0f});
  AddImage(strip, "", ui_look::kTopShade.WithAlpha(0.6f), false);
  // The scrolling text shows only in a window inside the strip, a margin short of the
  // screen's edges, so its cut ends never touch the edge of the screen.
  constexpr float kMargin = 44.0f;
  GameObject& window =
      UiBox(engine, strip, "Window", kCentre, {0.0f, 0.0f}, {1080.0f - 2 * kMargin, 72.0f});
  window.AddComponent<ui::UIRectMask>();
  GameObject& textObject = engine.CreateObject("Text", &window);
  auto& rect = textObject.AddComponent<ui::UIRect>();
  rect.Place(Vec2(0.0f, 0.5f), Vec2(0.0f), Vec2(1600.0f, 60.0f), Vec2(0.0f, 0.5f));
  ui::UIText& text = AddText(textObject,
                             "Tap a note to send it to its slot. Every 20 notes in a slot run the "
                             "counter machine!",
                             30.0f, ui_look::kLight);
  text.alignment = ui::TextAlignment::MiddleLeft;
  Shadow(text);
  textObject.AddComponent<Kestrix::BannerText>().bannerText = &text;
}

}  // namespace

void BuildHud(Engine& engine, SceneParts& parts) {
  GameObject& hudCanvas = MakeCanvas(engine, "HUDCanvas", 0);
  GameObject& dialogCanvas = MakeCanvas(engine, "DialogCanvas", 10);
  parts.hudCanvas = &hudCanvas;
  parts.dialogCanvas = &dialogCanvas;

  GameObject& uiObject = engine.CreateObject("UIManager");
  auto& ui = uiObject.AddComponent<Kestrix::UIManager>();
  auto& dialogs = uiObject.AddComponent<Kestrix::DialogManager>();
  ui.dialogManager = &dialogs;
  parts.ui = &ui;
  parts.dialogs = &dialogs;

  GameObject& root = UiFill(engine, hudCanvas, "GamePlayView");
  auto& view = root.AddComponent<Kestrix::ViewBase>();
  view.viewType = Kestrix::ViewType::GamePlay;
  auto& hud = root.AddComponent<Kestrix::GamePlayView>();
  BuildTopStrip(engine, root, hud);
  BuildBoosters(engine, root, hud);
  BuildFloorFullCue(engine, root, hud);
  BuildBanner(engine, root);
  hud.BindButtons();

  ui.listViews.emplace_back(view);
  ui.curViewType = Kestrix::ViewType::GamePlay;
  ui.preViewType = Kestrix::ViewType::GamePlay;
  ui.gamePlayView = &hud;
  parts.hud = &hud;
  parts.manager->gameplayView = &hud;
  parts.manager->plusMoneyTemplate = PlusMoneyTemplate();
}

}  // namespace kx::scene
