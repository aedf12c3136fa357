// The canvases, the HUD over the floor, the "+$" popup template and the UI manager.
//
// HUD layout (reference units): a top strip with the settings and shop buttons, the cash, the
// wallet speed and the milestone bar with its gift icon, and the wallet button under it; the
// two booster buttons at the sides of the floor, clear of where notes land; a scrolling tip
// along the bottom edge below the slots.
#include "floor/kestrix_manager.h"
#include "platform/anim/animator.h"
#include "platform/render/text_mesh.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"
#include "scene/scene_widgets.h"
#include "ui/banner_text.h"
#include "ui/gameplay_view.h"
#include "ui/plus_money.h"
#include "ui/ui_manager.h"

namespace kx::scene {

using anim::Clip;
using anim::ClipProperty;
using anim::Curve;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using render::Color;

namespace {

constexpr float kTopStripHeight = 340.0f;
constexpr Vec2 kBoosterButtonSize{160.0f, 160.0f};
constexpr float kBoosterButtonY = 1220.0f;  // from the bottom; beside the notes' landing area
constexpr float kPopupRise = 1.0f;          // world units the "+$" rises
constexpr float kPopupSeconds = 0.8f;

GameObject& MakeCanvas(Engine& engine, std::string name, int sortOrder) {
  GameObject& object = engine.CreateObject(std::move(name));
  object.AddComponent<ui::Canvas>().sortOrder = sortOrder;
  return object;
}

void BuildTopStrip(Engine& engine, GameObject& root, Kestrix::GamePlayView& hud) {
  using namespace look;
  GameObject& strip = UiBox(engine, root, "TopBar", kTopCentre, {0.0f, -kTopStripHeight * 0.5f},
                            {1080.0f, kTopStripHeight});
  AddImage(strip, "hud_top", Color{0.1f, 0.1f, 0.12f, 0.55f});

  hud.settingsButton = &UiButton(engine, strip, "SettingsButton", kTopLeft, {80.0f, -80.0f},
                                 {110.0f, 110.0f}, "icon_settings", Color::White());
  hud.shopButton = &UiButton(engine, strip, "ShopButton", kTopRight, {-80.0f, -80.0f},
                             {110.0f, 110.0f}, "icon_shop", Color::White());
  hud.currentMoneyText = &UiLabel(engine, strip, "Cash", kTopCentre, {0.0f, -70.0f},
                                  {620.0f, 90.0f}, "$0", 68.0f, Color::White());
  hud.currentNotePerSecText = &UiLabel(engine, strip, "NotesPerSecond", kTopCentre,
                                       {0.0f, -140.0f}, {420.0f, 50.0f}, "", 36.0f, kGold);

  GameObject& bar = UiBox(engine, strip, "CashBar", kTopCentre, {-40.0f, -210.0f}, {720.0f, 46.0f});
  AddImage(bar, "bar_back", Color{0.2f, 0.2f, 0.22f, 1.0f});
  GameObject& fill = UiFill(engine, bar, "Fill");
  ui::UIImage& fillImage = AddImage(fill, "bar_fill", kCash, false);
  fillImage.fillMethod = ui::FillMethod::Horizontal;
  fillImage.SetFillAmount(0.0f);
  hud.sliderMoney = &fillImage;
  GameObject& need = UiFill(engine, bar, "Need");
  hud.sliderText = &AddText(need, "", 30.0f, Color::White());

  GameObject& gift = UiBox(engine, strip, "Gift", kTopCentre, {370.0f, -210.0f}, {100.0f, 100.0f});
  AddImage(gift, "icon_gift", Color::White(), false);
  auto& giftAnim = gift.AddComponent<anim::Animator>();
  giftAnim.AddState("Idle", RestClip("Idle"));
  giftAnim.AddState("Reward", PulseClip("Reward", 1.25f, 0.6f, true));
  giftAnim.defaultState = "Idle";
  hud.giftAnim = &giftAnim;

  hud.walletButton = &UiButton(engine, strip, "WalletButton", kTopCentre, {0.0f, -290.0f},
                               {260.0f, 70.0f}, "button_wallet", kButton, "WALLET");
}

// One booster button: the icon, its figure, the stock badge, the countdown and the
// remaining-time ring.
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
  w.button = &UiButton(engine, root, name + "Button", anchor, {x, 0.0f}, kBoosterButtonSize,
                       "button_booster", colour);
  ui::UIRect* rect = w.button->gameObject().GetComponent<ui::UIRect>();
  rect->anchorMin = rect->anchorMax = Vec2(anchor.x, kBoosterButtonY / 1920.0f);
  GameObject& button = w.button->gameObject();

  GameObject& ring = UiFill(engine, button, "Remaining");
  w.remaining = &AddImage(ring, "ring_fill", Color{1.0f, 1.0f, 1.0f, 0.7f}, false);
  w.remaining->fillMethod = ui::FillMethod::Radial360;
  w.remaining->SetFillAmount(0.0f);

  GameObject& figureObject = UiBox(engine, button, "Figure", kCentre, {0.0f, 0.0f}, {110.0f, 110.0f});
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

  GameObject& badge = UiBox(engine, button, "Stock", kTopRight, {-10.0f, -10.0f}, {64.0f, 64.0f});
  AddImage(badge, "badge", Color{0.9f, 0.2f, 0.2f, 1.0f}, false);
  w.stock = &AddText(badge, "00", 32.0f, Color::White());
  w.countdown = &UiLabel(engine, button, "Countdown", kBottomCentre, {0.0f, -30.0f},
                         {180.0f, 50.0f}, "", 36.0f, Color::White());
  return w;
}

void BuildBoosters(Engine& engine, GameObject& root, Kestrix::GamePlayView& hud) {
  const BoosterWidgets robot = BuildBooster(engine, root, "Robot", kLeft, 100.0f, "icon_robot",
                                            look::kRobot, "Robot");
  hud.robotButton = robot.button;
  hud.robotIndicator = robot.stock;
  hud.timerRobot = robot.countdown;
  hud.sliderRobot = robot.remaining;
  hud.robotAnim = robot.figure;

  const BoosterWidgets gold = BuildBooster(engine, root, "GoldTime", kRight, -100.0f,
                                           "icon_gold_time", look::kGold, "");
  hud.goldTimeButton = gold.button;
  hud.goldTimeIndicator = gold.stock;
  hud.timerGoldTime = gold.countdown;
  hud.sliderGoldTime = gold.remaining;
}

void BuildBanner(Engine& engine, GameObject& root) {
  GameObject& strip = UiBox(engine, root, "Tips", kBottomCentre, {0.0f, 34.0f}, {1080.0f, 60.0f});
  GameObject& textObject = engine.CreateObject("Text", &strip);
  auto& rect = textObject.AddComponent<ui::UIRect>();
  rect.Place(Vec2(0.0f, 0.5f), Vec2(0.0f), Vec2(1600.0f, 60.0f), Vec2(0.0f, 0.5f));
  ui::UIText& text = AddText(textObject,
                             "Tap a note to send it to its slot. Every 20 notes in a slot run the "
                             "counter machine!",
                             34.0f, Color::White());
  text.alignment = ui::TextAlignment::MiddleLeft;
  textObject.AddComponent<Kestrix::BannerText>().bannerText = &text;
}

// The "+$" popup rising from a collected note: the text rises and fades; in gold time the
// "x10" beside it shows too.
engine::Prefab PlusMoneyTemplate() {
  const anim::ClipRef fly = [] {
    Clip clip("Fly", kPopupSeconds);
    clip.Track(ClipProperty::PositionY, Curve::EaseInOut(0.0f, 0.0f, kPopupSeconds, kPopupRise), "Text")
        .Track(ClipProperty::Alpha, Curve::Line(0.4f, 1.0f, kPopupSeconds, 0.0f), "Text")
        .Track(ClipProperty::Alpha, Curve{{0.0f, 0.0f, 0.0f, 0.0f}}, "Text/Gold");
    return anim::MakeClip(std::move(clip));
  }();
  const anim::ClipRef flyGold = [] {
    Clip clip("FlyGold", kPopupSeconds);
    clip.Track(ClipProperty::PositionY, Curve::EaseInOut(0.0f, 0.0f, kPopupSeconds, kPopupRise), "Text")
        .Track(ClipProperty::Alpha, Curve::Line(0.4f, 1.0f, kPopupSeconds, 0.0f), "Text")
        .Track(ClipProperty::Alpha, Curve::Line(0.4f, 1.0f, kPopupSeconds, 0.0f), "Text/Gold");
    return anim::MakeClip(std::move(clip));
  }();
  return [fly, flyGold](Engine& engine, GameObject* parent) -> GameObject& {
    GameObject& object = engine.CreateObject("PlusMoney", parent);
    GameObject& textObject = engine.CreateObject("Text", &object);
    textObject.transform.localEulerAngles = Vec3(90.0f, 0.0f, 0.0f);  // faces the camera
    auto& text = textObject.AddComponent<render::TextMesh>();
    text.characterSize = 0.28f;
    text.color = look::kCash;
    GameObject& goldObject = engine.CreateObject("Gold", &textObject);
    goldObject.transform.localPosition = Vec3(0.45f, 0.0f, 0.0f);
    auto& gold = goldObject.AddComponent<render::TextMesh>();
    gold.characterSize = 0.22f;
    gold.color = look::kGold;
    gold.alignment = render::TextAlignment::Left;

    auto& animator = object.AddComponent<anim::Animator>();
    animator.AddState("Fly", fly);
    animator.AddState("FlyGold", flyGold);
    auto& plus = object.AddComponent<Kestrix::PLusMoney>();
    plus.textPlus = &text;
    plus.textPlusGold = &gold;
    plus.anim = &animator;
    return object;
  };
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
