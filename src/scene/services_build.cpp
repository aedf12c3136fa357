// The services of the scene: the managers kept across scene loads, the named materials, the
// managers of the floor, the camera and the tap router.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
#include "online/leaderboard_name.h"
#include "online/playfab_manager.h"
#include "platform/render/camera.h"
#include "platform/render/picture_book.h"
#include "platform/render/render_assets.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/physics_picker.h"
#include "platform/ui/tap_router.h"
#include "scene/art/art.h"
#include "scene/game_scene.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"
#include "scene/scene_services_impl.h"
#include "store/ads_manager.h"
#include "store/advert_view.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

Color FromData(const Kestrix::ColorData& c) { return {c.r, c.g, c.b, c.a}; }

void DefineMaterials(render::MaterialLibrary& materials) {
  // The scene's own surfaces. Their pictures carry their colours; a tint is given where one
  // picture serves several looks.
  materials.Define("note", render::Texture{"note_usd_1"});
  materials.Define("pin", render::Texture{"pin_upgrade"}, Color{0.95f, 0.3f, 0.2f, 1.0f});
  materials.Define("star", render::Texture{"star"});
  materials.Define("sparkle", render::Texture{"sparkle"}, look::kGold);
  materials.Define("confetti", render::Texture{"confetti"});
  materials.Define("money_rain", render::Texture{"note_usd_1"});
  materials.Define("floor_rim", {}, Color{0.46f, 0.31f, 0.2f, 1.0f});
  materials.Define("wallet_shell", render::Texture{"wallet_shell"});
  materials.Define("wallet_pocket", render::Texture{"wallet_pocket"});
  materials.Define("wallet_strap", render::Texture{"wallet_strap"});
  materials.Define("brass", render::Texture{"brass_disc"});
  materials.Define("tray_rim", {}, Color{0.93f, 0.92f, 0.88f, 1.0f});
  materials.Define("padlock", render::Texture{"slot_padlock"});
  materials.Define("machine_case", render::Texture{"machine_case"});
  materials.Define("machine_display", render::Texture{"machine_display"});
  materials.Define("machine_roller", render::Texture{"machine_roller"});
  materials.Define("machine_foot", {}, Color{0.2f, 0.22f, 0.26f, 1.0f});
  materials.Define("caption_plate", render::Texture{"caption_plate"});

  // The names the balance configuration uses.
  const Kestrix::Configuration* config = Kestrix::Configuration::instance();
  if (!config) return;  // already reported by the configuration itself
  materials.Define(config->slotMat, render::Texture{config->slotMat});
  materials.Define(config->slotEmptyMat, render::Texture{config->slotEmptyMat},
                   Color{0.78f, 0.78f, 0.8f, 1.0f});
  // One painted look per wallet level, shown as painted.
  for (const std::string& tile : config->listTiles) materials.Define(tile, render::Texture{tile});
  // The wallet shows the top notes of the first currencies sticking out of its pocket.
  for (std::size_t i = 0; i < 3 && i < config->listCurrency.size(); ++i)
    if (const auto& notes = config->listCurrency[i].sp; !notes.empty())
      materials.Define("wallet_note_" + std::to_string(i), render::Texture{notes.back()});
  for (const Kestrix::DollarData& currency : config->listCurrency) {
    if (!currency.mat.empty())
      materials.Define(currency.mat, render::Texture{currency.mat}, FromData(currency.light));
    const std::string rain = art::RainNoteName(currency.currency);
    materials.Define(rain, render::Texture{rain});
  }
}

}  // namespace

void BuildServices(Engine& engine, SceneServices::ArtPainting art) {
  // Every object here keeps itself (or is kept) across scene loads: build them once.
  if (engine.FindObjectOfType<VantorGamePackage::AnalyticsManager>(true)) return;

  GameObject& services = engine.CreateObject("Services");
  services.AddComponent<VantorGamePackage::FirebaseServicesHelper>();
  services.AddComponent<VantorGamePackage::AnalyticsManager>();

  GameObject& playfab = engine.CreateObject("Playfab");
  playfab.AddComponent<PlayfabManager>();
  playfab.AddComponent<LeaderboardName::LeaderboardNameSync>();

  GameObject& ads = engine.CreateObject("AdsManager");
  ads.AddComponent<VantorGamePackage::AdsManager>().isUsingMax = true;

  GameObject& assetsObject = engine.CreateObject("RenderAssets");
  engine.KeepAcrossScenes(assetsObject);
  DefineMaterials(assetsObject.AddComponent<render::RenderAssets>().materials);
  // The pictures those materials and the UI name, painted once per run.
  auto& pictures = assetsObject.AddComponent<render::PictureBook>();
  if (art == SceneServices::ArtPainting::Skip) return;
  // The painter works on its own copy of the balance table: the game may change its own.
  const Kestrix::Configuration* config = Kestrix::Configuration::instance();
  std::vector<render::PictureBook::PaintStep> paint = art::PaintAllSteps(
      config ? std::make_shared<const Kestrix::Configuration>(*config) : nullptr);
  if (art == SceneServices::ArtPainting::InBackground) {
    // A player's window: each picture lives on as its texture alone once uploaded.
    // Until then it waits packed: most pictures are never drawn in a run.
    pictures.releaseAfterUpload = true;
    pictures.packPainted = true;
    pictures.PaintInBackground(std::move(paint));
  } else {
    for (const render::PictureBook::PaintStep& step : paint) step(pictures);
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
  // The floor is composed for the portrait reference; a narrower window still shows all of it.
  camera.minAspect = render::kReferenceResolution.x / render::kReferenceResolution.y;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = 50.0f;

  GameObject& events = engine.CreateObject("EventSystem");
  auto& router = events.AddComponent<ui::TapRouter>();
  // While an advert plays its card takes the taps (advert_view.h); nothing in the 3D scene is
  // picked meanwhile, not even beside a letterboxed card.
  router.picker = [pick = ui::PhysicsPicker(engine)](const render::Ray& ray, float distance) {
    return sdk::Ads().Overlay() ? nullptr : pick(ray, distance);
  };
  router.inputBlocked = [&engine] { return Kestrix::TapsHeldForAdvert(engine); };
}

}  // namespace kx::scene
