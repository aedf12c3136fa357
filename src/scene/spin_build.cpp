// The lucky wheel's dialog: eight slices on a turning wheel (WheelLook draws it at the angle
// the dialog turns it to), the pointer over the top that shakes as pegs pass, the result
// picture in the hub, and the spin button ("FREE SPIN", or "SPIN" with the film of an advert).
#include "data/configuration.h"
#include "features/spin_dialog.h"
#include "scene/daily_build.h"
#include "scene/wheel_look.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

constexpr float kWheelSize = 800.0f;
constexpr Vec2 kWheelCentre{0.0f, 110.0f};
// The slices' colours round the wheel: warm and cool in turn, so neighbours never match.
constexpr Color kSliceColours[WheelLook::kSlices] = {
    {0.96f, 0.3f, 0.36f, 1.0f},  {1.0f, 0.82f, 0.26f, 1.0f}, {0.3f, 0.62f, 1.0f, 1.0f},
    {0.42f, 0.86f, 0.42f, 1.0f}, {0.98f, 0.52f, 0.2f, 1.0f}, {0.7f, 0.46f, 0.98f, 1.0f},
    {0.22f, 0.82f, 0.82f, 1.0f}, {1.0f, 0.5f, 0.72f, 1.0f}};

GameObject* ChildNamed(GameObject& parent, std::string_view name) {
  for (GameObject* child : parent.children())
    if (child->name() == name) return child;
  return nullptr;
}

}  // namespace

void BuildSpinDialog(Engine& engine, SceneParts& parts) {
  GameObject& root = FeatureDialogRoot(engine, parts, "SpinDialog", Kestrix::DialogType::Spin);
  auto& spin = root.AddComponent<Kestrix::SpinDialog>();
  GameObject& panel = FeaturePanel(engine, root, {980.0f, 1400.0f}, "LUCKY SPIN", {0.0f, 20.0f});

  GameObject& wheel =
      UiBox(engine, panel, "Wheel", kCentre, kWheelCentre, {kWheelSize, kWheelSize});
  spin.wheelTransform = &wheel;
  auto& look = wheel.AddComponent<WheelLook>();
  look.dialog = &spin;
  look.prizeRadius = kWheelSize * 0.3f;
  look.pegRadius = kWheelSize * 0.455f;
  // The slices stop a little inside the rim's outer edge, so no colour shows past it.
  const Vec2 disc(kWheelSize * 0.965f);
  look.base = &AddImage(UiBox(engine, wheel, "Disc", kCentre, {}, disc), "wheel_disc",
                        kSliceColours[0], false);
  for (int i = 0; i < WheelLook::kSlices; ++i) {
    ui::UIImage& pie = AddImage(UiBox(engine, wheel, "Pie" + std::to_string(i), kCentre, {}, disc),
                                "wheel_disc", kSliceColours[i], false);
    pie.fillMethod = ui::FillMethod::Radial360;
    look.pies[static_cast<std::size_t>(i)] = &pie;
    look.colours[static_cast<std::size_t>(i)] = kSliceColours[i];
  }
  AddImage(UiFill(engine, wheel, "Rim"), "wheel_rim", Color::White(), false);
  for (int i = 0; i < WheelLook::kSlices; ++i) {
    GameObject& peg = UiBox(engine, wheel, "Peg" + std::to_string(i), kCentre, {}, {30.0f, 30.0f});
    AddImage(peg, "ui_round", Color{1.0f, 0.95f, 0.75f, 1.0f}, false);
    look.pegs.emplace_back(&peg);
  }
  for (int i = 0; i < WheelLook::kSlices; ++i) {
    GameObject& sliceObject =
        UiBox(engine, wheel, "Slice" + std::to_string(i), kCentre, {}, {190.0f, 190.0f});
    auto& slice = sliceObject.AddComponent<Kestrix::SpinSlice>();
    slice.position = 45.0f * static_cast<float>(i);
    slice.manager = &spin;
    slice.currencyImage =
        &AddImage(UiBox(engine, sliceObject, "Icon", kCentre, {0.0f, 28.0f}, {112.0f, 112.0f}),
                  "reward_cash", Color::White(), false);
    ui::UIText& amount = UiLabel(engine, sliceObject, "Amount", kCentre, {0.0f, -54.0f},
                                 {180.0f, 56.0f}, "", 46.0f, ui_look::kLight);
    amount.bestFit = true;
    amount.minFontSize = 24.0f;
    slice.num = &Outline(amount, ui_look::kThinOutline);
    spin.listSpins.emplace_back(&slice);
  }

  // The hub shows the result: pictures shuffle while the wheel turns, the prize when it lands.
  GameObject& hub = UiBox(engine, panel, "Hub", kCentre, kWheelCentre, {200.0f, 200.0f});
  AddImage(hub, "ui_round", Color{1.0f, 0.97f, 0.88f, 1.0f}, false);
  spin.targetImg = &AddImage(UiBox(engine, hub, "Result", kCentre, {0.0f, 4.0f}, {128.0f, 128.0f}),
                             "icon_spin", Color::White(), false);
  if (const Kestrix::Configuration* config = Kestrix::Configuration::instance())
    for (Kestrix::RewardType type : {Kestrix::RewardType::ROBOT, Kestrix::RewardType::GOLD_TIME,
                                     Kestrix::RewardType::MONEY, Kestrix::RewardType::RUBY})
      spin.listTargetImg.push_back(config->GetSpriteSpinReward(type));

  GameObject& pointer =
      UiBox(engine, panel, "Pointer", kCentre, kWheelCentre + Vec2(0.0f, kWheelSize * 0.5f + 10.0f),
            {110.0f, 138.0f});
  AddImage(pointer, "wheel_pointer", Color::White(), false);
  auto& shake = pointer.AddComponent<anim::Animator>();
  shake.AddState("Shake", PulseClip("Shake", 1.14f, 0.14f, false));
  spin.animPivot = &shake;

  ui::UIButton& button =
      UiPlateButton(engine, panel, "SpinButton", kBottomCentre, {0.0f, 130.0f}, {560.0f, 150.0f},
                    ui_look::kAdvertButton, "FREE SPIN", "icon_film");
  spin.spinButton = &button;
  if (GameObject* caption = ChildNamed(button.gameObject(), "Caption"))
    spin.spinButtonText = caption->GetComponent<ui::UIText>();
  spin.AdsIcon = ChildNamed(button.gameObject(), "Icon");
  auto& breathe = button.gameObject().AddComponent<anim::Animator>();
  breathe.AddState("Breathe", PulseClip("Breathe", 1.05f, 1.2f, true));
  breathe.defaultState = "Breathe";
  spin.spinAnnimButton = &breathe;

  GameObject& tips =
      UiBox(engine, panel, "TicketTips", kBottomCentre, {0.0f, 240.0f}, {700.0f, 60.0f});
  AddText(tips, "A free spin comes with every new day", 34.0f, ui_look::kInk);
  tips.SetActive(false);
  spin.ticketTips = &tips;
  spin.closeButton = &CloseCross(engine, panel).gameObject();
  spin.BindButtons();
}

}  // namespace kx::scene
