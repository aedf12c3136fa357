// The HUD's per-frame work: the game manager pushes the cash and the wallet speed into the
// HUD every frame, so this runs 60 times a second for the whole session. Texts are rewritten
// in place; watch for allocations showing up as a jump in time.
#include <benchmark/benchmark.h>

#include "data/player_data.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"
#include "ui/gameplay_view.h"

namespace {

void BM_HudUpdateStatus(benchmark::State& state) {
  kx::engine::Engine engine;
  auto& root = engine.CreateObject("hud");
  auto& hud = root.AddComponent<Kestrix::GamePlayView>();
  hud.currentMoneyText = &engine.CreateObject("cash", &root).AddComponent<kx::ui::UIText>();
  hud.currentNotePerSecText = &engine.CreateObject("speed", &root).AddComponent<kx::ui::UIText>();
  Kestrix::PlayerData player;
  player.notePerSecsIdle = 2.5f;
  player.currentMoney = 1234.5f;
  for (auto _ : state) {
    player.currentMoney += 1.25f;  // a note collected every frame
    hud.UpdateStatus(player);
    benchmark::DoNotOptimize(hud.currentMoneyText->text.data());
  }
}
BENCHMARK(BM_HudUpdateStatus);

void BM_HudBoosterCountdown(benchmark::State& state) {
  kx::engine::Engine engine;
  auto& root = engine.CreateObject("hud");
  auto& hud = root.AddComponent<Kestrix::GamePlayView>();
  hud.timerRobot = &engine.CreateObject("timer", &root).AddComponent<kx::ui::UIText>();
  hud.robotIndicator = &engine.CreateObject("stock", &root).AddComponent<kx::ui::UIText>();
  int seconds = 0;
  for (auto _ : state) {
    hud.UpdateRobotSec(seconds = (seconds + 1) % 3600);
    hud.UpdateRobotIndicator(seconds % 100);
    benchmark::DoNotOptimize(hud.timerRobot->text.data());
  }
}
BENCHMARK(BM_HudBoosterCountdown);

}  // namespace
