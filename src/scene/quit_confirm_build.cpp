// The back key's question before quitting: a small panel over the dialogs, under the adverts,
// and the BackKey that opens it (or closes the top dialog).
#include "scene/pop_in.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"
#include "ui/back_key.h"
#include "ui/ui_manager.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;

void BuildQuitConfirm(Engine& engine, SceneParts& parts) {
  GameObject& root = UiFill(engine, *parts.dialogCanvas, "QuitConfirm");
  auto& confirm = root.AddComponent<Kestrix::QuitConfirm>();
  GameObject& asking = UiFill(engine, root, "Asking");
  AddImage(asking, "backdrop", ui_look::kBackdrop);  // takes the taps beside the panel
  GameObject& panel = UiBox(engine, asking, "Panel", kCentre, {0.0f, 0.0f}, {820.0f, 560.0f});
  AddPlate(panel, art::slice::kPanel, render::Color::White());
  PopIn::AddTo(panel);
  UiRibbon(engine, panel, {640.0f, 132.0f}, "QUIT?");
  UiLabel(engine, panel, "Message", kCentre, {0.0f, 40.0f}, {700.0f, 160.0f},
          "Your cash is saved. Leave the game now?", ui_look::kBodySize + 4.0f, ui_look::kInk)
      .wrap = true;
  confirm.quitButton = &UiPlateButton(engine, panel, "QuitButton", kBottomCentre, {-190.0f, 100.0f},
                                      {330.0f, 130.0f}, ui_look::kQuietButton, "QUIT");
  confirm.stayButton = &UiPlateButton(engine, panel, "StayButton", kBottomCentre, {190.0f, 100.0f},
                                      {330.0f, 130.0f}, ui_look::kMainButton, "PLAY");
  confirm.panel = &asking;
  asking.SetActive(false);

  auto& back = root.AddComponent<Kestrix::BackKey>();
  back.dialogs = parts.dialogs;
  back.quitConfirm = &confirm;
}

}  // namespace kx::scene
