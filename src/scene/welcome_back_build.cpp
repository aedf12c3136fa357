// The welcome-back offer: a panel over the floor with the time away, the sum in a well, the
// advert button that doubles it (with the film, and the doubled sum on it) above the plain
// COLLECT; and the component that opens it when the player returns (features/welcome_back.h).
#include "features/welcome_back.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"
#include "ui/ui_manager.h"
#include "ui/welcome_back_dialog.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

void BuildWelcomeBack(Engine& engine, SceneParts& parts) {
  GameObject& root =
      DialogRoot(engine, parts, "WelcomeBackDialog", Kestrix::DialogType::WelcomeBack);
  auto& dialog = root.AddComponent<Kestrix::WelcomeBackDialog>();
  GameObject& panel = Panel(engine, root, "Panel", {880.0f, 1100.0f});
  UiRibbon(engine, panel, {700.0f, 132.0f}, "WELCOME BACK!");

  ui::UIText& away = UiLabel(engine, panel, "AwayText", kTopCentre, {0.0f, -190.0f},
                             {760.0f, 130.0f}, "", ui_look::kBodySize, ui_look::kInk);
  away.wrap = true;
  away.bestFit = true;
  away.minFontSize = 28.0f;
  dialog.awayText = &away;

  GameObject& well = UiBox(engine, panel, "Well", kCentre, {0.0f, 40.0f}, {760.0f, 420.0f});
  AddPlate(well, art::slice::kWell, Color::White(), false);
  GameObject& picture =
      UiBox(engine, well, "Picture", kTopCentre, {0.0f, -120.0f}, {220.0f, 220.0f});
  AddImage(picture, "reward_cash", Color::White(), false);
  ui::UIText& amount = UiLabel(engine, well, "Amount", kBottomCentre, {0.0f, 70.0f},
                               {680.0f, 110.0f}, "", 88.0f, ui_look::kCashText);
  amount.bestFit = true;
  amount.minFontSize = 40.0f;
  dialog.amountText = &Outline(amount);

  ui::UIButton& twice = UiPlateButton(engine, panel, "DoubleButton", kBottomCentre, {0.0f, 262.0f},
                                      {600.0f, 150.0f}, ui_look::kAdvertButton, "x2", "icon_film");
  // The caption names the doubled sum, so the player sees what watching pays.
  dialog.doubleCaption = twice.gameObject().GetComponentInChildren<ui::UIText>(true);
  dialog.doubleButton = &twice.gameObject();
  dialog.collectButton =
      &UiPlateButton(engine, panel, "CollectButton", kBottomCentre, {0.0f, 104.0f},
                     {420.0f, 112.0f}, ui_look::kMainButton, "COLLECT")
           .gameObject();

  auto& offers = root.parent()->AddComponent<Kestrix::WelcomeBack>();
  offers.dialog = &dialog;
}

}  // namespace kx::scene
