// The dialogs of the floor on their own canvas over the HUD: the notification, the reward
// dialog and the gift box, registered in the dialog manager, and the busy overlay on top.
//
// Every dialog root is hidden from the start and carries a full-screen backdrop that takes
// taps, so nothing under an open dialog (the floor, the HUD) can be tapped. Buttons are named
// for what they do ("ClaimButton", "DoubleButton", ...): players and the bot find them so.
#include "platform/anim/animator.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"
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

namespace {

constexpr Vec2 kLeftButton{-200.0f, 90.0f};
constexpr Vec2 kRightButton{200.0f, 90.0f};
constexpr Vec2 kButtonSize{340.0f, 120.0f};
constexpr Vec2 kItemSize{200.0f, 220.0f};

// A hidden dialog root with its backdrop, registered under `type`; the caller adds the
// dialog's own component and content.
GameObject& DialogRoot(Engine& engine, SceneParts& parts, std::string name, Kestrix::DialogType type) {
  GameObject& root = engine.CreateObject(std::move(name), parts.dialogCanvas);
  // Hidden before anything is added: no dialog runs its opening work at scene start.
  root.SetActive(false);
  root.AddComponent<ui::UIRect>().Stretch();
  AddImage(root, "backdrop", look::kBackdrop);
  auto& view = root.AddComponent<Kestrix::ViewBase>();
  view.dialogType = type;
  parts.dialogs->listDialogs.emplace_back(view);
  return root;
}

GameObject& Panel(Engine& engine, GameObject& parent, std::string name, Vec2 size) {
  GameObject& panel = UiBox(engine, parent, std::move(name), kCentre, {0.0f, 0.0f}, size);
  AddImage(panel, "panel", look::kPanel);
  return panel;
}

render::ParticleSystem& Confetti(Engine& engine, GameObject& parent) {
  GameObject& object = engine.CreateObject("Confetti", &parent);
  auto& confetti = object.AddComponent<render::ParticleSystem>();
  if (auto* assets = render::RenderAssets::Find(engine))
    confetti.SetSharedMaterial(assets->materials.Get("confetti"));
  confetti.duration = 1.5f;
  confetti.emission.ratePerSecond = 0.0f;
  confetti.emission.burstCount = 80;
  confetti.emission.maxParticles = 80;
  confetti.emission.lifetime = 1.4f;
  confetti.emission.startSpeed = 4.0f;
  confetti.emission.spreadDegrees = 70.0f;
  confetti.emission.gravity = 5.0f;
  return confetti;
}

// One reward item (a picture over its count). Items made under the same parent line up from
// `firstX` in steps of `spacing`, so a box of two rewards shows them side by side.
engine::Prefab RewardItemTemplate(float firstX, float spacing) {
  return [firstX, spacing](Engine& engine, GameObject* parent) -> GameObject& {
    GameObject& item = engine.CreateObject("RewardItem", parent);
    const std::size_t index = parent ? parent->children().size() - 1 : 0;
    item.AddComponent<ui::UIRect>().Place(kCentre, {firstX + spacing * static_cast<float>(index), 0.0f},
                                          kItemSize);
    GameObject& picture = UiBox(engine, item, "Picture", kTopCentre, {0.0f, -75.0f}, {150.0f, 150.0f});
    ui::UIImage& image = AddImage(picture, "", Color::White(), false);
    ui::UIText& count = UiLabel(engine, item, "Count", kBottomCentre, {0.0f, 30.0f},
                                {200.0f, 60.0f}, "", 48.0f, look::kInk);
    auto& gift = item.AddComponent<Kestrix::ItemGiftBox>();
    gift.itemImg = &image;
    gift.numText = &count;
    return item;
  };
}

GameObject& IconRow(Engine& engine, GameObject& parent, std::string name, Vec2 position,
                    std::string icon, ui::UIText*& count) {
  GameObject& row = UiBox(engine, parent, std::move(name), kCentre, position, {420.0f, 140.0f});
  GameObject& picture = UiBox(engine, row, "Icon", kLeft, {70.0f, 0.0f}, {120.0f, 120.0f});
  AddImage(picture, std::move(icon), Color::White(), false);
  count = &UiLabel(engine, row, "Count", kRight, {-120.0f, 0.0f}, {220.0f, 100.0f}, "x0", 64.0f,
                   look::kInk);
  return row;
}

void BuildNotification(Engine& engine, SceneParts& parts) {
  GameObject& root = DialogRoot(engine, parts, "NotiDialog", Kestrix::DialogType::Noti);
  auto& noti = root.AddComponent<Kestrix::NotificationDialog>();
  GameObject& panel = Panel(engine, root, "Panel", {860.0f, 620.0f});
  noti.title = &UiLabel(engine, panel, "Title", kTopCentre, {0.0f, -80.0f}, {760.0f, 90.0f}, "",
                        64.0f, look::kInk);
  noti.content = &UiLabel(engine, panel, "Message", kCentre, {0.0f, 30.0f}, {760.0f, 240.0f}, "",
                          40.0f, look::kInk);
  noti.watchAdsButton = &UiButton(engine, panel, "WatchAdsButton", kBottomCentre, kLeftButton,
                                  kButtonSize, "button", look::kAdvertButton, "WATCH AD");
  noti.cancelButton = &UiButton(engine, panel, "CancelButton", kBottomCentre, kRightButton,
                                kButtonSize, "button", look::kQuietButton, "OK");
}

void BuildReward(Engine& engine, SceneParts& parts) {
  GameObject& root = DialogRoot(engine, parts, "RewardDialog", Kestrix::DialogType::Reward);
  auto& reward = root.AddComponent<Kestrix::RewardDialog>();

  // The offer page holds the four buttons, so the reward effect (which hides the page) leaves
  // nothing to press twice.
  GameObject& offer = Panel(engine, root, "OfferPage", {860.0f, 900.0f});
  reward.popupPanel = &offer;
  UiLabel(engine, offer, "Title", kTopCentre, {0.0f, -80.0f}, {760.0f, 100.0f}, "REWARD", 72.0f,
          look::kInk);

  GameObject& giftBox = UiBox(engine, offer, "GiftBoxPanel", kCentre, {0.0f, 60.0f}, {760.0f, 420.0f});
  ui::UIText* robotCount = nullptr;
  ui::UIText* goldCount = nullptr;
  IconRow(engine, giftBox, "RobotRow", {0.0f, 80.0f}, "reward_robot", robotCount);
  IconRow(engine, giftBox, "GoldTimeRow", {0.0f, -80.0f}, "reward_gold_time", goldCount);
  reward.giftBox = &giftBox;
  reward.robotNumText = robotCount;
  reward.goldTimeNumText = goldCount;

  GameObject& cash = UiBox(engine, offer, "CashPanel", kCentre, {0.0f, 60.0f}, {760.0f, 420.0f});
  AddImage(UiBox(engine, cash, "Icon", kTopCentre, {0.0f, -110.0f}, {200.0f, 200.0f}),
           "reward_cash", Color::White(), false);
  reward.bonusText = &UiLabel(engine, cash, "Amount", kBottomCentre, {0.0f, 80.0f},
                              {600.0f, 110.0f}, "", 80.0f, look::kCash);
  reward.counterMachine = &cash;

  GameObject& ruby = UiBox(engine, offer, "RubyPanel", kCentre, {0.0f, 60.0f}, {760.0f, 420.0f});
  AddImage(UiBox(engine, ruby, "Icon", kTopCentre, {0.0f, -110.0f}, {200.0f, 200.0f}),
           "reward_ruby", Color::White(), false);
  reward.rubyText = &UiLabel(engine, ruby, "Amount", kBottomCentre, {0.0f, 80.0f},
                             {600.0f, 110.0f}, "", 80.0f, look::kInk);
  reward.rubyPanel = &ruby;

  GameObject& booster = UiBox(engine, offer, "BoosterPanel", kCentre, {0.0f, 60.0f}, {760.0f, 420.0f});
  GameObject& robotPicture = UiBox(engine, booster, "RobotPicture", kTopCentre, {0.0f, -120.0f},
                                   {220.0f, 220.0f});
  AddImage(robotPicture, "reward_robot", Color::White(), false);
  GameObject& goldPicture = UiBox(engine, booster, "GoldTimePicture", kTopCentre, {0.0f, -120.0f},
                                  {220.0f, 220.0f});
  AddImage(goldPicture, "reward_gold_time", Color::White(), false);
  reward.robotImg = &robotPicture;
  reward.goldTimeImg = &goldPicture;
  reward.valueText = &UiLabel(engine, booster, "Amount", kBottomCentre, {0.0f, 70.0f},
                              {600.0f, 90.0f}, "", 56.0f, look::kInk);
  reward.booster = &booster;

  // Two places for buttons; each opener offers one button of each pair.
  reward.doubleButton = &UiButton(engine, offer, "DoubleButton", kBottomCentre, kLeftButton,
                                  kButtonSize, "button", look::kAdvertButton, "x2 WATCH AD")
                             .gameObject();
  reward.claimAdsButton = &UiButton(engine, offer, "ClaimAdsButton", kBottomCentre, kLeftButton,
                                    kButtonSize, "button", look::kAdvertButton, "WATCH AD")
                               .gameObject();
  reward.claimButton = &UiButton(engine, offer, "ClaimButton", kBottomCentre, kRightButton,
                                 kButtonSize, "button", look::kButton, "CLAIM")
                            .gameObject();
  reward.noThanksButton = &UiButton(engine, offer, "NoThanksButton", kBottomCentre, kRightButton,
                                    kButtonSize, "button", look::kQuietButton, "NO THANKS")
                               .gameObject();
  for (GameObject* button : {reward.doubleButton.get(), reward.claimAdsButton.get(),
                             reward.claimButton.get(), reward.noThanksButton.get()})
    button->SetActive(false);

  GameObject& effect = UiBox(engine, root, "RewardPage", kCentre, {0.0f, 0.0f}, {860.0f, 600.0f});
  effect.SetActive(false);
  reward.rewardPanel = &effect;
  reward.itemTemplate = RewardItemTemplate(0.0f, 0.0f);
  reward.confetti.emplace_back(Confetti(engine, root));
}

void BuildGiftbox(Engine& engine, SceneParts& parts) {
  GameObject& root = DialogRoot(engine, parts, "GiftboxDialog", Kestrix::DialogType::Giftbox);
  auto& box = root.AddComponent<Kestrix::GiftBoxDialog>();
  box.bg = root.GetComponent<ui::UIImage>();

  GameObject& present = UiBox(engine, root, "Box", kCentre, {0.0f, 120.0f}, {420.0f, 420.0f});
  AddImage(present, "gift_box", Color::White(), false);
  auto& boxAnim = present.AddComponent<anim::Animator>();
  boxAnim.AddState("SlideIn", ScaleClip("SlideIn", 0.0f, 1.0f, Kestrix::GiftBoxDialog::kSlideInSeconds));
  boxAnim.AddState("Ready", PulseClip("Ready", 1.06f, 0.8f, true));
  boxAnim.AddState("Open", ScaleClip("Open", 1.0f, 1.35f, 0.4f));
  boxAnim.defaultState = "SlideIn";
  box.giftBox = &boxAnim;

  GameObject& claim = UiButton(engine, root, "ClaimButton", kBottomCentre, {0.0f, 420.0f},
                               kButtonSize, "button", look::kButton, "OPEN")
                          .gameObject();
  claim.SetActive(false);
  box.claimBtn = &claim;

  box.itemRewardPivot = &UiBox(engine, root, "Rewards", kCentre, {0.0f, -260.0f}, {900.0f, 240.0f});
  box.itemRewardTemplate = RewardItemTemplate(-115.0f, 230.0f);
  box.confetti.emplace_back(Confetti(engine, root));
}

void BuildLoadingOverlay(Engine& engine, SceneParts& parts) {
  GameObject& loading = UiFill(engine, *parts.dialogCanvas, "Loading");
  AddImage(loading, "", look::kBackdrop);
  UiLabel(engine, loading, "Text", kCentre, {0.0f, 0.0f}, {600.0f, 100.0f}, "Loading...", 56.0f,
          Color::White());
  loading.SetActive(false);
  parts.ui->goLoading = &loading;
}

}  // namespace

void BuildDialogs(Engine& engine, SceneParts& parts) {
  BuildReward(engine, parts);
  BuildGiftbox(engine, parts);
  // Last, so it lies over a reward dialog that opens it (no advert ready).
  BuildNotification(engine, parts);
  BuildLoadingOverlay(engine, parts);
}

}  // namespace kx::scene
