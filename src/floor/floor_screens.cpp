/*
 * Forwards the floor's display calls and dialog requests to whichever FloorScreens the current
 * scene holds. The object is searched for on each call and never cached, so a scene change leaves
 * no stale pointer here. When none is found, display calls do nothing, questions answer false and
 * callbacks are dropped without being run.
 */
#include "floor/floor_screens.h"

#include <utility>

namespace Kestrix::floor_screens {

namespace {

// The current scene's screens, or nullptr (no engine, or a scene without a dialog manager).
FloorScreens* screens() {
  const kx::engine::Engine* engine = kx::engine::Engine::Current();
  return engine ? engine->FindObjectOfType<FloorScreens>(true) : nullptr;
}

}  // namespace

void InitUI(GamePlayView* hud) {
  if (FloorScreens* s = screens()) s->InitUI(hud);
}

void UpdateStatus(GamePlayView* hud, const PlayerData& player) {
  if (FloorScreens* s = screens()) s->UpdateStatus(hud, player);
}

void UpdateMoneySlider(GamePlayView* hud, float fraction, float needed) {
  if (FloorScreens* s = screens()) s->UpdateMoneySlider(hud, fraction, needed);
}

void UpdateRobotSec(GamePlayView* hud, int seconds) {
  if (FloorScreens* s = screens()) s->UpdateRobotSec(hud, seconds);
}

void UpdateGoldTimeSec(GamePlayView* hud, int seconds) {
  if (FloorScreens* s = screens()) s->UpdateGoldTimeSec(hud, seconds);
}

void SetRobotFill(GamePlayView* hud, float fraction) {
  if (FloorScreens* s = screens()) s->SetRobotFill(hud, fraction);
}

void SetGoldTimeFill(GamePlayView* hud, float fraction) {
  if (FloorScreens* s = screens()) s->SetGoldTimeFill(hud, fraction);
}

void SetRobotAnim(GamePlayView* hud, bool robot) {
  if (FloorScreens* s = screens()) s->SetRobotAnim(hud, robot);
}

void SetRobotAnimSpeed(GamePlayView* hud, float speed) {
  if (FloorScreens* s = screens()) s->SetRobotAnimSpeed(hud, speed);
}

void PlayGiftAnim(std::string_view state) {
  if (FloorScreens* s = screens()) s->PlayGiftAnim(state);
}

void ShowPlusMoney(kx::engine::GameObject& popup, float amount, bool isGold) {
  if (FloorScreens* s = screens()) s->ShowPlusMoney(popup, amount, isGold);
}

void OpenUpgradeTab(const kx::engine::Engine& engine) {
  // Searches the engine passed in, not the current one that screens() would use.
  if (FloorScreens* s = engine.FindObjectOfType<FloorScreens>(true)) s->OpenUpgradeTab(engine);
}

bool HasGiftbox() {
  FloorScreens* s = screens();
  // The null test comes first, so a scene without screens reads as having no gift box.
  return s && s->HasGiftbox();
}

bool IsGiftboxShown() {
  FloorScreens* s = screens();
  return s && s->IsGiftboxShown();
}

// Without screens neither callback ever runs, so a caller that waits for one should ask HasGiftbox
// first.
void OpenGiftbox(std::vector<RewardData> rewards, std::function<void()> credited,
                 std::function<void()> collected) {
  if (FloorScreens* s = screens())
    s->OpenGiftbox(std::move(rewards), std::move(credited), std::move(collected));
}

void ShowNotification(std::string_view title, std::string_view message) {
  if (FloorScreens* s = screens()) s->ShowNotification(title, message);
}

bool OfferCounterBonus(int amount, std::function<void(int)> claimed) {
  FloorScreens* s = screens();
  // False can mean `claimed` was discarded here unused; CounterMachine relies on that answer to
  // pay the bonus itself.
  return s && s->OfferCounterBonus(amount, std::move(claimed));
}

}  // namespace Kestrix::floor_screens
