// The upgrade tab's page: a header with the cash in hand, then the upgrade panel's rows in a
// scrolling list (the wallet first, then each owned currency's slot).
//
// A row (the row template) is a card: the row's picture on the left (tap it for the wallet or
// slot dialog), its title, level and currency code, what it has now and what it gets next
// (speeds for the wallet, banknotes for a slot), and on the right the two ways to pay: the
// cash button (a bar under it fills towards the price; greyed over while the cash is short,
// glowing once it is there) and the ruby button (its bar fills towards the ruby price).
#include "features/upgrade_panel.h"
#include "platform/anim/animator.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

constexpr Vec2 kRowSize{1010.0f, 270.0f};
constexpr float kRowSpacing = 290.0f;
constexpr float kHeaderHeight = 150.0f;
constexpr Color kPageBackground{0.13f, 0.11f, 0.27f, 0.97f};
constexpr Color kRubyButton{0.9f, 0.2f, 0.36f, 1.0f};
constexpr Color kCashButton{0.3f, 0.72f, 0.26f, 1.0f};
constexpr Color kShortOverlay{0.2f, 0.2f, 0.26f, 0.62f};

// A thin bar whose fill is answered.
ui::UIImage& ProgressBar(Engine& engine, GameObject& parent, std::string name, Vec2 anchor,
                         Vec2 position, Vec2 size, Color colour) {
  GameObject& back = UiBox(engine, parent, std::move(name), anchor, position, size);
  AddPlate(back, art::slice::kBarBack, Color::White(), false).borderScale = size.y / 62.0f;
  GameObject& fill = UiBox(engine, back, "Fill", kCentre, {0.0f, 0.0f}, size - Vec2(6.0f, 6.0f));
  ui::UIImage& image = AddPlate(fill, art::slice::kBar, colour, false);
  image.borderScale = size.y / 70.0f;
  image.fillMethod = ui::FillMethod::Horizontal;
  image.SetFillAmount(0.0f);
  return image;
}

ui::UIText& Left(ui::UIText& text) {
  text.alignment = ui::TextAlignment::MiddleLeft;
  return text;
}

Kestrix::Note& NotePicture(Engine& engine, GameObject& parent, std::string name, Vec2 position) {
  GameObject& object = UiBox(engine, parent, std::move(name), kCentre, position, {170.0f, 85.0f});
  auto& note = object.AddComponent<Kestrix::Note>();
  note.note = &AddImage(object, "", Color::White(), false);
  return note;
}

engine::Prefab RowTemplate() {
  const anim::ClipRef pulse = PulseClip("Upgrade", 1.05f, 0.35f, false);
  const anim::ClipRef rest = RestClip("Idle");
  const anim::ClipRef glow = PulseClip("Glow", 1.08f, 1.2f, true);
  return [pulse, rest, glow](Engine& engine, GameObject* parent) -> GameObject& {
    GameObject& row = engine.CreateObject("UpgradeRow", parent);
    row.AddComponent<ui::UIRect>().Place(kTopCentre, {0.0f, 0.0f}, kRowSize, Vec2(0.5f, 1.0f));
    AddPlate(row, art::slice::kCard, Color::White(), false);
    auto& item = row.AddComponent<Kestrix::UpgradeItem>();
    item.walletSprite = "icon_wallet";
    item.moneySprite = "reward_cash";

    GameObject& body = UiFill(engine, row, "Body");
    auto& effect = body.AddComponent<anim::Animator>();
    effect.AddState("Idle", rest);
    effect.AddState("Upgrade", pulse);
    effect.defaultState = "Idle";
    item.upgradeEff = &effect;

    // The row's picture, over a faint copy of itself; tapping it opens the row's dialog.
    item.imgBackground2 =
        &AddImage(UiBox(engine, body, "Watermark", kLeft, {120.0f, 0.0f}, {230.0f, 230.0f}), "",
                  Color{1.0f, 1.0f, 1.0f, 0.18f}, false);
    GameObject& picture = UiBox(engine, body, "Picture", kLeft, {120.0f, 0.0f}, {170.0f, 170.0f});
    item.imgBackground = &AddImage(picture, "", Color::White());
    auto& info = picture.AddComponent<ui::UIButton>();
    info.targetGraphic = item.imgBackground.get();
    info.pressedScale = 0.93f;
    item.btnInfo = &info;

    item.txtTitle = &Left(UiLabel(engine, body, "Title", kTopLeft, {440.0f, -46.0f},
                                  {400.0f, 60.0f}, "", 48.0f, ui_look::kInk));
    item.txtLevel = &Left(UiLabel(engine, body, "Level", kTopLeft, {440.0f, -100.0f},
                                  {400.0f, 44.0f}, "", 36.0f, ui_look::kInk.WithAlpha(0.75f)));
    GameObject& code = UiBox(engine, body, "Code", kTopLeft, {620.0f, -100.0f}, {120.0f, 48.0f});
    AddPlate(code, art::slice::kTintPill, ui_look::kSettingsButton, false).borderScale = 0.5f;
    item.txtCurrentyCode =
        &Outline(AddText(code, "", 30.0f, ui_look::kLight), ui_look::kThinOutline);

    // Now and next: the wallet's speeds or the slot's banknotes, with an arrow between.
    GameObject& wallet =
        UiBox(engine, body, "WalletGroup", kLeft, {480.0f, -62.0f}, {460.0f, 100.0f});
    item.txtCurLevelDesc = &UiLabel(engine, wallet, "Now", kLeft, {95.0f, 0.0f}, {190.0f, 60.0f},
                                    "", 34.0f, ui_look::kInk);
    GameObject& walletArrow = UiBox(engine, wallet, "Arrow", kCentre, {0.0f, 0.0f}, {56.0f, 56.0f});
    AddImage(walletArrow, "icon_arrow", ui_look::kMainButton, false);
    item.listArrow.emplace_back(&walletArrow);
    item.txtNextLevelDesc = &UiLabel(engine, wallet, "Next", kRight, {-95.0f, 0.0f},
                                     {190.0f, 60.0f}, "", 34.0f, Color{0.14f, 0.5f, 0.16f, 1.0f});
    item.groupWallet = &wallet;
    GameObject& slot = UiBox(engine, body, "SlotGroup", kLeft, {480.0f, -62.0f}, {460.0f, 100.0f});
    item.currentNote = &NotePicture(engine, slot, "CurrentNote", {-130.0f, 0.0f});
    GameObject& slotArrow = UiBox(engine, slot, "Arrow", kCentre, {0.0f, 0.0f}, {56.0f, 56.0f});
    AddImage(slotArrow, "icon_arrow", ui_look::kMainButton, false);
    item.listArrow.emplace_back(&slotArrow);
    item.nextNote = &NotePicture(engine, slot, "NextNote", {130.0f, 0.0f});
    item.groupMoneySlot = &slot;

    // The two ways to pay.
    GameObject& glowObject =
        UiBox(engine, body, "Ready", kRight, {-148.0f, 52.0f}, {300.0f, 130.0f});
    AddImage(glowObject, "ui_glow", ui_look::kGoldText.WithAlpha(0.8f), false);
    auto& glowAnim = glowObject.AddComponent<anim::Animator>();
    glowAnim.AddState("Glow", glow);
    item.readyEff = &glowObject;
    ui::UIButton& cash = UiPlateButton(engine, body, "CashButton", kRight, {-148.0f, 56.0f},
                                       {250.0f, 96.0f}, kCashButton, "");
    item.btnUpgrade = &cash;
    item.txtCost = cash.gameObject().FindChild("Caption")->GetComponent<ui::UIText>();
    GameObject& overlay =
        UiBox(engine, cash.gameObject(), "Short", kCentre, {0.0f, 0.0f}, {250.0f, 96.0f});
    AddPlate(overlay, art::slice::kButton, kShortOverlay, false);
    item.overlay = &overlay;
    item.fillProgressCost = &ProgressBar(engine, body, "CashProgress", kRight, {-148.0f, -6.0f},
                                         {230.0f, 20.0f}, ui_look::kCashBar);

    ui::UIButton& ruby = UiPlateButton(engine, body, "RubyButton", kRight, {-148.0f, -68.0f},
                                       {250.0f, 86.0f}, kRubyButton, "", "reward_ruby");
    item.btnUpgradeRuby = &ruby;
    item.txtRuby = ruby.gameObject().FindChild("Caption")->GetComponent<ui::UIText>();
    item.fillProgressRuby = &ProgressBar(engine, body, "RubyProgress", kRight, {-148.0f, -122.0f},
                                         {230.0f, 18.0f}, kRubyButton);
    // At the last level the prices give way to this.
    ui::UIText& maxed = Outline(UiLabel(engine, body, "Max", kRight, {-148.0f, 0.0f},
                                        {250.0f, 110.0f}, "MAX", 72.0f, ui_look::kGoldText));
    maxed.gameObject().SetActive(false);
    item.maxLabel = &maxed.gameObject();
    item.txtNextLevelDesc_2 = &UiLabel(engine, body, "NextAgain", Vec2(0.0f, 0.0f), {440.0f, 30.0f},
                                       {300.0f, 36.0f}, "", 28.0f, ui_look::kInk.WithAlpha(0.6f));
    // The second copy of the next level's text is kept for the row's data, not shown: the
    // wallet group already shows it.
    item.txtNextLevelDesc_2->gameObject().SetActive(false);
    return row;
  };
}

}  // namespace

engine::GameObject& BuildUpgradePage(Engine& engine, GameObject& page) {
  AddImage(page, "", kPageBackground);
  GameObject& header = UiBox(engine, page, "Header", kTopCentre, {0.0f, -kHeaderHeight * 0.5f},
                             {1080.0f, kHeaderHeight});
  Outline(UiLabel(engine, header, "Title", kLeft, {230.0f, 14.0f}, {420.0f, 80.0f}, "UPGRADES",
                  ui_look::kTitleSize, ui_look::kLight));
  GameObject& cashPill =
      UiBox(engine, header, "YourCash", kRight, {-250.0f, 10.0f}, {420.0f, 90.0f});
  AddPlate(cashPill, art::slice::kPill, Color::White(), false);
  AddImage(UiBox(engine, cashPill, "Icon", kLeft, {50.0f, 0.0f}, {80.0f, 80.0f}), "reward_cash",
           Color::White(), false);
  ui::UIText& cash = Outline(UiLabel(engine, cashPill, "Cash", kCentre, {40.0f, 0.0f},
                                     {300.0f, 70.0f}, "", 52.0f, ui_look::kCashText));
  cash.bestFit = true;
  cash.minFontSize = 28.0f;

  // The list: everything under the header, cut at its edges; the panel sizes it to its rows.
  GameObject* content = nullptr;
  UiScrollList(engine, page, "Rows", kHeaderHeight, 0.0f, content);

  auto& panel = page.AddComponent<Kestrix::UpgradePanel>();
  panel.rowTemplate = RowTemplate();
  panel.pivot = content;
  panel.txtYourCash = &cash;
  panel.rowSpacing = kRowSpacing;
  return page;
}

}  // namespace kx::scene
