// The daily features' areas of the scene (spin_build.cpp, login_build.cpp, missions_build.cpp,
// more_menu_build.cpp, tutorial_build.cpp) and the small pieces they share. Private to the
// scene; BuildDailyFeatures (scene_build.h) runs them after the HUD and before the floor's
// dialogs, so the reward dialog and the gift box these dialogs open are drawn over them.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"
#include "ui/ui_manager.h"

namespace kx::scene {

// A hidden dialog root on the dialog canvas with its tap-taking backdrop, registered in the
// dialog manager under `type`.
engine::GameObject& FeatureDialogRoot(engine::Engine& engine, SceneParts& parts, std::string name,
                                      Kestrix::DialogType type);
// A cream panel that springs in at each opening, with its title ribbon.
engine::GameObject& FeaturePanel(engine::Engine& engine, engine::GameObject& root, Vec2 size,
                                 std::string title, Vec2 position = {});
// The round close cross at a panel's top-right corner.
ui::UIButton& CloseCross(engine::Engine& engine, engine::GameObject& panel,
                         std::string name = "CloseButton");

void BuildSpinDialog(engine::Engine& engine, SceneParts& parts);
void BuildLoginDialog(engine::Engine& engine, SceneParts& parts);
void BuildMissionsDialog(engine::Engine& engine, SceneParts& parts);
void BuildSettingsDialog(engine::Engine& engine, SceneParts& parts);
void BuildMoreMenu(engine::Engine& engine, SceneParts& parts);
void BuildTutorial(engine::Engine& engine, SceneParts& parts);

}  // namespace kx::scene
