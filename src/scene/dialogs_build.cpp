// The dialogs of the floor on their own canvas over the HUD: the notification, the reward
// dialog and the gift box, registered in the dialog manager, and the busy overlay on top;
// then the advert layer (store/advert_view.h) over all of them.
//
// Every dialog root is hidden from the start and carries a full-screen backdrop that takes
// taps, so nothing under an open dialog (the floor, the HUD) can be tapped. The look: a cream
// panel that springs in, a ribbon with the title, the reward in a well with light rays behind
// it, the advert button (green, with the film) above the plain one. Buttons are named
// for what they do ("ClaimButton", "DoubleButton", ...): players and the bot find them so.
#include "platform/anim/animator.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"
#include "scene/pop_in.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"
#include "ui/giftbox_dialog.h"
#include "ui/item_gift_box.h"
#include "ui/noti_dialog.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"

namespace kx::scene {

using anim::Clip;
using anim::ClipProperty;
using anim::Curve;
using engine::Engine;
using engine::GameObject;
using render::Color;

// A hidden dialog root with its backdrop, registered under `type`; the caller adds the
// dialog's own component and content.
GameObject& DialogRoot(Engine& engine, SceneParts& parts, std::string name,
                       Kestrix::DialogType type) {
  GameObject& root = engine.CreateObject(std::move(name), parts.dialogCanvas);
  // Hidden before anything is added: no dialog runs its opening work at scene start.
  root.SetActive(false);
  root.AddComponent<ui::UIRect>().Stretch();
  AddImage(root, "backdrop", ui_look::kBackdrop);
  auto& view = root.AddComponent<Kestrix::ViewBase>();
  view.dialogType = type;
  parts.dialogs->listDialogs.emplace_back(view);
  return root;
}

// A cream panel that springs in each time it is shown.
GameObject& Panel(Engine& engine, GameObject& parent, std::string name, Vec2 size, Vec2 position) {
  GameObject& panel = UiBox(engine, parent, std::move(name), kCentre, position, size);
  AddPlate(panel, art::slice::kPanel, Color::White());
  PopIn::AddTo(panel);
  return panel;
}

namespace {

// Buttons along a panel's foot: the advert button above, the plain way below it.
constexpr Vec2 kAdvertButtonPlace{0.0f, 262.0f};
constexpr Vec2 kAdvertButtonSize{600.0f, 150.0f};
constexpr Vec2 kPlainButtonPlace{0.0f, 104.0f};
constexpr Vec2 kPlainButtonSize{420.0f, 112.0f};
constexpr Vec2 kItemSize{200.0f, 220.0f};
constexpr Vec2 kRibbonSize{700.0f, 132.0f};
constexpr Color kCashOnWell{0.1f, 0.44f, 0.14f, 1.0f};  // a cash figure on the pale well

// Light rays that turn slowly behind a reward (a gentle breathing, as UI objects do not turn).
GameObject& Rays(Engine& engine, GameObject& parent, Vec2 position, float size) {
  GameObject& rays = UiBox(engine, parent, "Rays", kCentre, position, {size, size});
  AddImage(rays, "ui_rays", ui_look::kRays, false);
  auto& breathe = rays.AddComponent<anim::Animator>();
  breathe.AddState("Breathe", PulseClip("Breathe", 1.08f, 2.4f, true));
  return rays;
}

// Party colours of the confetti chips, one emitter each.
constexpr Color kConfettiColours[] = {{0.96f, 0.26f, 0.33f, 1.0f}, {0.22f, 0.6f, 0.98f, 1.0f},
                                      {1.0f, 0.84f, 0.16f, 1.0f},  {0.3f, 0.82f, 0.38f, 1.0f},
                                      {0.78f, 0.4f, 0.96f, 1.0f},  {1.0f, 0.55f, 0.15f, 1.0f}};

// A burst of paper chips thrown up from across the middle of the dialog, falling and
// fading over two seconds. The returned effect is a quiet parent: playing it plays one
// emitter per colour (a chip's colour is its effect's tint).
render::ParticleSystem& Confetti(Engine& engine, GameObject& parent, Vec2 position) {
  GameObject& object = UiBox(engine, parent, "Confetti", kCentre, position, {10.0f, 10.0f});
  auto& confetti = object.AddComponent<render::ParticleSystem>();
  confetti.duration = 2.2f;
  confetti.emission.ratePerSecond = 0.0f;
  confetti.emission.maxParticles = 0;
  int index = 0;
  for (const Color& colour : kConfettiColours) {
    GameObject& child = engine.CreateObject("Chips_" + std::to_string(index++), &object);
    auto& chips = child.AddComponent<render::ParticleSystem>();
    chips.SetSharedMaterial(
        render::MakeMaterial("confetti_chip", render::Texture{"confetti_chip"}, colour));
    chips.duration = 2.2f;
    chips.emission.ratePerSecond = 0.0f;
    chips.emission.burstCount = 16;
    chips.emission.maxParticles = 16;
    chips.emission.lifetime = 2.1f;
    chips.emission.startSpeed = 7.5f;  // world units a second: 600 reference units
    chips.emission.spreadDegrees = 55.0f;
    chips.emission.startSize = 0.2f;  // 32 reference units tall, wider by the chip's shape
    chips.emission.gravity = 8.0f;
    chips.emission.emitterSize = {3.0f, 0.4f, 0.0f};
    chips.emission.endColor = Color::White().WithAlpha(0.3f);
  }
  return confetti;
}

// One reward item: its picture on a tile, the count under it, `scale` times the size of a
// gift box's items. Items made under the same parent line up from `firstX` in steps of
// `spacing`, so a box of two rewards shows them side by side.
engine::Prefab RewardItemTemplate(float firstX, float spacing, float scale = 1.0f) {
  return [firstX, spacing, scale](Engine& engine, GameObject* parent) -> GameObject& {
    GameObject& item = engine.CreateObject("RewardItem", parent);
    const std::size_t index = parent ? parent->children().size() - 1 : 0;
    item.AddComponent<ui::UIRect>().Place(
        kCentre, {firstX + spacing * static_cast<float>(index), 0.0f}, kItemSize * scale);
    AddImage(item, "ui_tile", Color::White(), false);
    PopIn::AddTo(item);
    GameObject& picture = UiBox(engine, item, "Picture", kTopCentre, Vec2(0.0f, -82.0f) * scale,
                                Vec2(140.0f) * scale);
    ui::UIImage& image = AddImage(picture, "", Color::White(), false);
    ui::UIText& count = UiLabel(engine, item, "Count", kBottomCentre, Vec2(0.0f, 34.0f) * scale,
                                Vec2(190.0f, 60.0f) * scale, "", 50.0f * scale, ui_look::kLight);
    count.bestFit = true;
    count.minFontSize = 28.0f;
    Outline(count);
    auto& gift = item.AddComponent<Kestrix::ItemGiftBox>();
    gift.itemImg = &image;
    gift.numText = &count;
    return item;
  };
}

GameObject& IconRow(Engine& engine, GameObject& parent, std::string name, Vec2 position,
                    std::string icon, ui::UIText*& count) {
  GameObject& row = UiBox(engine, parent, std::move(name), kCentre, position, {460.0f, 170.0f});
  GameObject& picture = UiBox(engine, row, "Icon", kLeft, {90.0f, 0.0f}, {150.0f, 150.0f});
  AddImage(picture, std::move(icon), Color::White(), false);
  count = &Outline(UiLabel(engine, row, "Count", kRight, {-130.0f, 0.0f}, {240.0f, 110.0f}, "x0",
                           84.0f, ui_look::kLight));
  return row;
}

// A big picture with a figure under it: the cash, ruby and booster pages of the offer. The
// figure stands on the pale well in dark letters (light ones with an outline read as a smudge
// there).
ui::UIText& PictureWithAmount(Engine& engine, GameObject& panel, GameObject*& picture,
                              std::string sprite, Color amountColour) {
  picture = &UiBox(engine, panel, "Picture", kTopCentre, {0.0f, -150.0f}, {250.0f, 250.0f});
  AddImage(*picture, std::move(sprite), Color::White(), false);
  ui::UIText& amount = UiLabel(engine, panel, "Amount", kBottomCentre, {0.0f, 70.0f},
                               {660.0f, 110.0f}, "", 88.0f, amountColour);
  amount.bestFit = true;
  amount.minFontSize = 40.0f;
  return amount;
}

void BuildNotification(Engine& engine, SceneParts& parts) {
  GameObject& root = DialogRoot(engine, parts, "NotiDialog", Kestrix::DialogType::Noti);
  auto& noti = root.AddComponent<Kestrix::NotificationDialog>();
  GameObject& panel = Panel(engine, root, "Panel", {880.0f, 700.0f});
  noti.title = &UiRibbon(engine, panel, kRibbonSize, "");
  ui::UIText& message = UiLabel(engine, panel, "Message", kCentre, {0.0f, 60.0f}, {740.0f, 280.0f},
                                "", ui_look::kBodySize + 4.0f, ui_look::kInk);
  message.wrap = true;
  message.bestFit = true;
  message.minFontSize = 28.0f;
  noti.content = &message;
  noti.watchAdsButton =
      &UiPlateButton(engine, panel, "WatchAdsButton", kBottomCentre, {-200.0f, 110.0f},
                     {370.0f, 130.0f}, ui_look::kAdvertButton, "WATCH", "icon_film");
  noti.cancelButton = &UiPlateButton(engine, panel, "CancelButton", kBottomCentre, {200.0f, 110.0f},
                                     {330.0f, 130.0f}, ui_look::kMainButton, "OK");
}

void BuildReward(Engine& engine, SceneParts& parts) {
  GameObject& root = DialogRoot(engine, parts, "RewardDialog", Kestrix::DialogType::Reward);
  auto& reward = root.AddComponent<Kestrix::RewardDialog>();

  // The offer page holds the four buttons, so the reward effect (which hides the page) leaves
  // nothing to press twice.
  GameObject& offer = Panel(engine, root, "OfferPage", {880.0f, 1040.0f});
  reward.popupPanel = &offer;
  UiRibbon(engine, offer, kRibbonSize, "REWARD");
  GameObject& well = UiBox(engine, offer, "Well", kCentre, {0.0f, 110.0f}, {760.0f, 500.0f});
  AddPlate(well, art::slice::kWell, Color::White(), false);
  Rays(engine, well, {0.0f, 0.0f}, 560.0f);

  GameObject& giftBox =
      UiBox(engine, well, "GiftBoxPanel", kCentre, {0.0f, 0.0f}, {760.0f, 500.0f});
  ui::UIText* robotCount = nullptr;
  ui::UIText* goldCount = nullptr;
  IconRow(engine, giftBox, "RobotRow", {0.0f, 95.0f}, "reward_robot", robotCount);
  IconRow(engine, giftBox, "GoldTimeRow", {0.0f, -95.0f}, "reward_gold_time", goldCount);
  reward.giftBox = &giftBox;
  reward.robotNumText = robotCount;
  reward.goldTimeNumText = goldCount;

  GameObject* picture = nullptr;
  GameObject& cash = UiBox(engine, well, "CashPanel", kCentre, {0.0f, 0.0f}, {760.0f, 500.0f});
  reward.bonusText = &PictureWithAmount(engine, cash, picture, "reward_cash", kCashOnWell);
  reward.counterMachine = &cash;

  GameObject& ruby = UiBox(engine, well, "RubyPanel", kCentre, {0.0f, 0.0f}, {760.0f, 500.0f});
  reward.rubyText = &PictureWithAmount(engine, ruby, picture, "reward_ruby", ui_look::kInk);
  reward.rubyPanel = &ruby;

  GameObject& booster =
      UiBox(engine, well, "BoosterPanel", kCentre, {0.0f, 0.0f}, {760.0f, 500.0f});
  GameObject* robotPicture = nullptr;
  reward.valueText =
      &PictureWithAmount(engine, booster, robotPicture, "reward_robot", ui_look::kInk);
  robotPicture->SetName("RobotPicture");
  GameObject& goldPicture =
      UiBox(engine, booster, "GoldTimePicture", kTopCentre, {0.0f, -150.0f}, {250.0f, 250.0f});
  AddImage(goldPicture, "reward_gold_time", Color::White(), false);
  reward.robotImg = robotPicture;
  reward.goldTimeImg = &goldPicture;
  reward.booster = &booster;

  // One place for the advert button and one for the plain way; each opener offers one of
  // each pair.
  reward.doubleButton =
      &UiPlateButton(engine, offer, "DoubleButton", kBottomCentre, kAdvertButtonPlace,
                     kAdvertButtonSize, ui_look::kAdvertButton, "x2 REWARD", "icon_film")
           .gameObject();
  reward.claimAdsButton =
      &UiPlateButton(engine, offer, "ClaimAdsButton", kBottomCentre, kAdvertButtonPlace,
                     kAdvertButtonSize, ui_look::kAdvertButton, "GET IT FREE", "icon_film")
           .gameObject();
  reward.claimButton =
      &UiPlateButton(engine, offer, "ClaimButton", kBottomCentre, kPlainButtonPlace,
                     kPlainButtonSize, ui_look::kMainButton, "CLAIM")
           .gameObject();
  reward.noThanksButton =
      &UiPlateButton(engine, offer, "NoThanksButton", kBottomCentre, kPlainButtonPlace,
                     kPlainButtonSize, ui_look::kQuietButton, "NO THANKS")
           .gameObject();
  for (GameObject* button : {reward.doubleButton.get(), reward.claimAdsButton.get(),
                             reward.claimButton.get(), reward.noThanksButton.get()})
    button->SetActive(false);

  // The reward effect: the item the dialog makes here, in a burst of light.
  GameObject& effect = UiBox(engine, root, "RewardPage", kCentre, {0.0f, 0.0f}, {860.0f, 700.0f});
  effect.SetActive(false);
  Rays(engine, effect, {0.0f, 0.0f}, 720.0f);
  Outline(UiLabel(engine, effect, "Title", kTopCentre, {0.0f, -20.0f}, {760.0f, 100.0f}, "YOU GOT",
                  ui_look::kTitleSize + 8.0f, ui_look::kGoldText));
  reward.rewardPanel = &effect;
  reward.itemTemplate = RewardItemTemplate(0.0f, 0.0f, 1.5f);
  reward.confetti.emplace_back(Confetti(engine, root, {0.0f, -120.0f}));
}

void BuildGiftbox(Engine& engine, SceneParts& parts) {
  GameObject& root = DialogRoot(engine, parts, "GiftboxDialog", Kestrix::DialogType::Giftbox);
  auto& box = root.AddComponent<Kestrix::GiftBoxDialog>();
  box.bg = root.GetComponent<ui::UIImage>();

  GameObject& header = UiBox(engine, root, "Header", kCentre, {0.0f, 520.0f}, kRibbonSize);
  UiRibbon(engine, header, kRibbonSize, "A GIFT FOR YOU!");
  PopIn::AddTo(header);
  Rays(engine, root, {0.0f, 120.0f}, 820.0f);

  GameObject& present = UiBox(engine, root, "Box", kCentre, {0.0f, 120.0f}, {440.0f, 440.0f});
  box.giftBox = &BuildGiftBoxLook(engine, present);

  GameObject& claim = UiPlateButton(engine, root, "ClaimButton", kBottomCentre, {0.0f, 420.0f},
                                    {460.0f, 150.0f}, ui_look::kMainButton, "OPEN")
                          .gameObject();
  PopIn::AddTo(claim);
  claim.SetActive(false);
  box.claimBtn = &claim;

  // Only the items go under the pivot: each opening clears every child it has.
  box.itemRewardPivot = &UiBox(engine, root, "Rewards", kCentre, {0.0f, -330.0f}, {900.0f, 240.0f});
  box.itemRewardTemplate = RewardItemTemplate(-115.0f, 230.0f);
  box.confetti.emplace_back(Confetti(engine, root, {0.0f, 120.0f}));  // from the box
}

void BuildLoadingOverlay(Engine& engine, SceneParts& parts) {
  GameObject& loading = UiFill(engine, *parts.dialogCanvas, "Loading");
  AddImage(loading, "", ui_look::kBackdrop);
  Outline(UiLabel(engine, loading, "Text", kCentre, {0.0f, 0.0f}, {600.0f, 100.0f}, "Loading...",
                  ui_look::kTitleSize, ui_look::kLight));
  loading.SetActive(false);
  parts.ui->goLoading = &loading;
}

}  // namespace

void BuildDialogs(Engine& engine, SceneParts& parts) {
  BuildReward(engine, parts);
  BuildGiftbox(engine, parts);
  BuildSpendingDialogs(engine, parts);
  BuildWelcomeBack(engine, parts);
  // Last, so it lies over a reward dialog that opens it (no advert ready).
  BuildNotification(engine, parts);
  BuildQuitConfirm(engine, parts);
  BuildLoadingOverlay(engine, parts);
  BuildPurchaseSheet(engine);
  // The stand-in adverts lie over everything, dialogs included.
  BuildAdvertLayer(engine);
}

}  // namespace kx::scene
