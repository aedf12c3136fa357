// The daily features in the scene: the mission tracker, the dialogs of the wheel, the login
// calendar, the missions and the settings, the more menu on the HUD and the tutorial hint.
#include "scene/daily_build.h"

#include "features/mission_tracker.h"
#include "scene/pop_in.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

GameObject& FeatureDialogRoot(Engine& engine, SceneParts& parts, std::string name,
                              Kestrix::DialogType type) {
  GameObject& root = engine.CreateObject(std::move(name), parts.dialogCanvas);
  root.SetActive(false);  // hidden before anything is added: no opening work at scene start
  root.AddComponent<ui::UIRect>().Stretch();
  AddImage(root, "backdrop", ui_look::kBackdrop);
  auto& view = root.AddComponent<Kestrix::ViewBase>();
  view.dialogType = type;
  parts.dialogs->listDialogs.emplace_back(view);
  return root;
}

GameObject& FeaturePanel(Engine& engine, GameObject& root, Vec2 size, std::string title,
                         Vec2 position) {
  GameObject& panel = UiBox(engine, root, "Panel", kCentre, position, size);
  AddPlate(panel, art::slice::kPanel, Color::White());
  PopIn::AddTo(panel);
  UiRibbon(engine, panel, {720.0f, 132.0f}, std::move(title));
  return panel;
}

ui::UIButton& CloseCross(Engine& engine, GameObject& panel, std::string name) {
  return UiButton(engine, panel, std::move(name), kTopRight, {-30.0f, -30.0f}, {110.0f, 110.0f},
                  "icon_close", Color::White());
}

void BuildDailyFeatures(Engine& engine, SceneParts& parts) {
  engine.CreateObject("MissionTracker").AddComponent<Kestrix::MissionTracker>();
  BuildSpinDialog(engine, parts);
  BuildLoginDialog(engine, parts);
  BuildMissionsDialog(engine, parts);
  BuildSettingsDialog(engine, parts);
  BuildMoreMenu(engine, parts);
  BuildTutorial(engine, parts);
}

}  // namespace kx::scene
