// The online services of the scene: the frame rate and attribution start-up (once per run),
// and the connectivity watch with its timer.
#include "core/timer_counter.h"
#include "online/internet_connection.h"
#include "online/vantor_games_package.h"
#include "scene/scene_build.h"

namespace kx::scene {

void BuildOnline(engine::Engine& engine, SceneParts& parts) {
  if (!engine.FindObjectOfType<VantorGamePackage::VantorGamesPackage>(true))
    engine.CreateObject("VantorGamesPackage").AddComponent<VantorGamePackage::VantorGamesPackage>();

  engine::GameObject& watch = engine.CreateObject("InternetConnection");
  auto& connection = watch.AddComponent<VantorGamePackage::InternetConnection>();
  engine::GameObject& timer = engine.CreateObject("Timer", &watch);
  connection.timer = &timer.AddComponent<Kestrix::TimerCounter>();
  connection.developmentKeys = parts.developmentKeys;
}

}  // namespace kx::scene
