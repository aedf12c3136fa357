// The areas of the game scene, each built by its own file, and what they hand each other
// while the scene is built. Private to the scene; game_scene.cpp runs them in order:
//   services (once per run) -> managers -> camera and input -> floor -> slots -> effects ->
//   HUD -> tabs -> counter machine -> dialogs (the run adds its play observer:
//   app/observed_scene.h).
// Each builder makes its objects, gives them their look and wires the references of the
// components it makes; references into another area go through SceneParts, filled by the
// area that owns the target before a later area needs it.
#pragma once

#include <string>
#include "platform/anim/animator.h"

#include "platform/engine/engine.h"
#include "scene/game_scene.h"
#include "ui/ui_manager.h"

namespace Kestrix {
class KestrixManager;
class UIManager;
class DialogManager;
class GamePlayView;
}  // namespace Kestrix

class LeaderboardManager;

namespace kx::render {
class MeshRenderer;
}

namespace CustomUtils {
class ShopScrollHelper;
}

namespace kx::scene {

struct SceneServices;

struct SceneParts {
  Kestrix::KestrixManager* manager = nullptr;
  Kestrix::UIManager* ui = nullptr;
  Kestrix::DialogManager* dialogs = nullptr;
  Kestrix::GamePlayView* hud = nullptr;
  engine::GameObject* hudCanvas = nullptr;     // the HUD's canvas
  engine::GameObject* dialogCanvas = nullptr;  // drawn over the HUD
  bool developmentKeys = false;
};

// The service managers and the render assets: made once per run, kept across scene loads.
void BuildServices(engine::Engine& engine, SceneServices::ArtPainting art);
// The animation helper, the audio handler, the game manager with its timers, the tab bar and
// the daily-login manager.
void BuildManagers(engine::Engine& engine, SceneServices& services, SceneParts& parts);
// The main camera and the tap router.
void BuildCameraAndInput(engine::Engine& engine);
// The floor ("Ground") with its rails, and the wallet with its note template.
void BuildFloor(engine::Engine& engine, SceneParts& parts);
// The six slots along the near edge, USD to KRW.
void BuildSlots(engine::Engine& engine, SceneParts& parts);
// The counter machine, hidden until it runs; its overlay lies on the HUD canvas.
void BuildCounterMachine(engine::Engine& engine, SceneParts& parts);
// The boosters' particle effects.
void BuildEffects(engine::Engine& engine, SceneParts& parts);
// The canvases, the HUD and the "+$" popup template; the UI manager.
void BuildHud(engine::Engine& engine, SceneParts& parts);
// The daily features: the wheel, the login calendar, the missions, the settings, the more
// menu and the tutorial hint (before the floor's dialogs, which they open over themselves).
void BuildDailyFeatures(engine::Engine& engine, SceneParts& parts);
// The dialogs of the floor (notification, reward, gift box), registered in the dialog manager.
void BuildDialogs(engine::Engine& engine, SceneParts& parts);
// The welcome-back offer and what opens it.
void BuildWelcomeBack(engine::Engine& engine, SceneParts& parts);
// The advert layer on its own canvas over everything else (store/advert_view.h).
void BuildAdvertLayer(engine::Engine& engine);

// The reminders, the support links and the tips pool of the HUD's tip strip (after the HUD).
void BuildSupport(engine::Engine& engine, SceneParts& parts);
// The cross promotion's HUD button and overlay (after the dialogs).
void BuildCrossPromotion(engine::Engine& engine, SceneParts& parts);
// The gift box dialog's present on `present`, and the animator its dialog plays ("SlideIn",
// "Ready", "Open": the lid comes off).
anim::Animator& BuildGiftBoxLook(engine::Engine& engine, engine::GameObject& present);
// The start's splash over everything until the pictures and the record are in (splash_view.h).
void BuildSplash(engine::Engine& engine, SceneParts& parts);
// The back key and its question before quitting, over the dialogs.
void BuildQuitConfirm(engine::Engine& engine, SceneParts& parts);
// The "+$" popup a collected note raises over its slot.
engine::Prefab PlusMoneyTemplate();
// A hidden dialog root on the dialog canvas with its backdrop, registered under `type`; the
// caller adds the dialog's own component and content.
engine::GameObject& DialogRoot(engine::Engine& engine, SceneParts& parts, std::string name,
                               Kestrix::DialogType type);
// A cream panel that springs in each time it is shown.
engine::GameObject& Panel(engine::Engine& engine, engine::GameObject& parent, std::string name,
                          engine::Vec2 size, engine::Vec2 position = {});

// --- spending cash (tabs_build.cpp, upgrade_page_build.cpp, shop_build.cpp) ---------------
// The pages canvas over the HUD, the bottom tab bar and the five pages; the ruby count in the
// HUD's top bar and the upgrade badge on its wallet button.
void BuildTabs(engine::Engine& engine, SceneParts& parts);
// The upgrade tab's page (the scrolling rows of the upgrade panel).
engine::GameObject& BuildUpgradePage(engine::Engine& engine, engine::GameObject& pages);
// The shop tab's page; `helper` is the shop's jump to its ruby section.
engine::GameObject& BuildShopPage(engine::Engine& engine, engine::GameObject& pages,
                                  CustomUtils::ShopScrollHelper*& helper);
// The packs, their benefit names and the shop's dialogs (remove ads, starter pack offer, not
// enough cash) and the slot and wallet upgrade dialogs, registered in the dialog manager.
void BuildSpendingDialogs(engine::Engine& engine, SceneParts& parts);
// The store's purchase sheet on its own canvas over the dialogs.
void BuildPurchaseSheet(engine::Engine& engine);

// The frame rate and attribution start-up and the connectivity watch (online_build.cpp,
// after the dialogs: the watch's notice is one of them).
void BuildOnline(engine::Engine& engine, SceneParts& parts);
// The leaderboard's page inside `page` (the ranking tab's page).
LeaderboardManager& BuildLeaderboardPage(engine::Engine& engine, engine::GameObject& page);

// The banknote as the wallet throws it.
engine::GameObject& MakeBanknote(engine::Engine& engine, engine::GameObject* parent);

}  // namespace kx::scene
