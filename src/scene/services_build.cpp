// The services of the scene: the managers kept across scene loads, the named materials, the
// managers of the floor, the camera and the tap router.
#include <cstdio>
#include <string>

#include "core/animation_helper.h"
#include "core/timer_counter.h"
#include "data/configuration.h"
#include "device/audio_handler.h"
#include "device/default_audio.h"
#include "features/daily_login_manager.h"
#include "features/tab_controller.h"
#include "floor/kestrix_manager.h"
#include "online/analytics_manager.h"
#include "online/firebase_services_helper.h"
#include "online/playfab_manager.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_texture.h"
#include "platform/render/render_assets.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/physics_picker.h"
#include "platform/ui/tap_router.h"
#include "scene/art/art.h"
#include "scene/game_scene.h"
#include "scene/scene_services_impl.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"
#include "store/ads_manager.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

Color FromData(const Kestrix::ColorData& c) { return {c.r, c.g, c.b, c.a}; }

// A floor look per wallet level: the tile picture of the same name over a tint that warms as
// the wallet gets faster.
Color TileTint(std::size_t level, std::size_t levels) {
  const float t = levels > 1 ? static_cast<float>(level) / static_cast<float>(levels - 1) : 0.0f;
  return {0.78f + 0.2f * t, 0.84f - 0.1f * t, 0.8f - 0.3f * t, 1.0f};
}

void DefineMaterials(render::MaterialLibrary& materials) {
  // The scene's own surfaces.
  materials.Define("note", render::Texture{"note_usd_1"});
  materials.Define("wallet", render::Texture{"wallet"}, Color{0.45f, 0.3f, 0.18f, 1.0f});
  materials.Define("lock", render::Texture{"lock"}, Color{0.55f, 0.55f, 0.6f, 1.0f});
  materials.Define("pin", render::Texture{"pin_upgrade"}, Color{0.95f, 0.3f, 0.2f, 1.0f});
  materials.Define("star", render::Texture{"star"}, look::kGold);
  materials.Define("machine", render::Texture{"counter_machine"}, Color{0.3f, 0.32f, 0.36f, 1.0f});
  materials.Define("sparkle", render::Texture{"sparkle"}, look::kGold);
  materials.Define("confetti", render::Texture{"confetti"});
  materials.Define("money_rain", render::Texture{"note_usd_1"});

  // The names the balance configuration uses.
  const Kestrix::Configuration* config = Kestrix::Configuration::instance();
  if (!config) return;  // already reported by the configuration itself
  materials.Define(config->slotMat, render::Texture{config->slotMat});
  materials.Define(config->slotEmptyMat, render::Texture{config->slotEmptyMat},
                   Color{0.55f, 0.55f, 0.55f, 1.0f});
  for (std::size_t i = 0; i < config->listTiles.size(); ++i)
    materials.Define(config->listTiles[i], render::Texture{config->listTiles[i]},
                     TileTint(i, config->listTiles.size()));
  for (const Kestrix::DollarData& currency : config->listCurrency)
    if (!currency.mat.empty())
      materials.Define(currency.mat, render::Texture{currency.mat}, FromData(currency.light));
}

}  // namespace

void BuildServices(Engine& engine) {
  // Every object here keeps itself (or is kept) across scene loads: build them once.
  if (engine.FindObjectOfType<VantorGamePackage::AnalyticsManager>(true)) return;

  GameObject& services = engine.CreateObject("Services");
  services.AddComponent<VantorGamePackage::FirebaseServicesHelper>();
  services.AddComponent<VantorGamePackage::AnalyticsManager>();

  engine.CreateObject("Playfab").AddComponent<PlayfabManager>();

  GameObject& ads = engine.CreateObject("AdsManager");
  ads.AddComponent<VantorGamePackage::AdsManager>().isUsingMax = true;

  GameObject& assetsObject = engine.CreateObject("RenderAssets");
  engine.KeepAcrossScenes(assetsObject);
  DefineMaterials(assetsObject.AddComponent<render::RenderAssets>().materials);
  // The pictures those materials and the UI name, painted once per run.
  auto& pictures = assetsObject.AddComponent<render::gl::PictureBook>();
  if (const Kestrix::Configuration* config = Kestrix::Configuration::instance()) {
    art::PaintAll(pictures, *config);
  } else {
    art::Lettering lettering;
    art::PaintSceneArt(pictures, lettering);
  }
}

void BuildManagers(Engine& engine, SceneServices& services, SceneParts& parts) {
  engine.CreateObject("AnimationHelper").AddComponent<Kestrix::AnimationHelper>();

  GameObject& audio = engine.CreateObject("AudioHandler");
  services.impl->ConfigureAudio(audio.AddComponent<Kestrix::AudioHandler>(services.impl->mixer));

  engine.CreateObject("TabBar").AddComponent<CustomUtils::TabController>();
  auto& daily = engine.CreateObject("DailyLogin").AddComponent<Kestrix::DailyLoginManager>();

  GameObject& managerObject = engine.CreateObject("KestrixManager");
  auto& manager = managerObject.AddComponent<Kestrix::KestrixManager>();
  auto timer = [&managerObject](const char* name) {
    GameObject& holder = managerObject.engine().CreateObject(name, &managerObject);
    return engine::Ref<Kestrix::TimerCounter>(holder.AddComponent<Kestrix::TimerCounter>());
  };
  manager.timerRobot = timer("TimerRobot");
  manager.timerSubRobot = timer("TimerSubRobot");
  manager.timerGoldTime = timer("TimerGoldTime");
  manager.timerSubGoldTime = timer("TimerSubGoldTime");
  manager.timerIdle = timer("TimerIdle");
  manager.dailyLoginManager = &daily;
  manager.developmentKeys = parts.developmentKeys;
  parts.manager = &manager;
}

void BuildCameraAndInput(Engine& engine) {
  GameObject& cameraObject = engine.CreateObject("Main Camera");
  cameraObject.SetTag(render::Camera::kMainCameraTag);
  cameraObject.transform.localPosition = look::kCameraPosition;
  cameraObject.transform.localEulerAngles = look::kCameraEuler;
  auto& camera = cameraObject.AddComponent<render::Camera>();
  camera.fieldOfView = look::kCameraFieldOfView;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = 50.0f;

  GameObject& events = engine.CreateObject("EventSystem");
  auto& router = events.AddComponent<ui::TapRouter>();
  router.picker = ui::PhysicsPicker(engine);
  router.inputBlocked = [] { return sdk::Ads().Overlay() != nullptr; };
}

}  // namespace kx::scene
