// The two ten-second boosters: the robot hand sorts the floor by itself, gold time makes
// every collected note worth ten times its value. Each runs on a pair of timers: the main one
// reports whole seconds and ends the booster, the sub one drives the HUD's bar.
#include <algorithm>

#include "core/animation_helper.h"
#include "device/sounds.h"
#include "floor/floor_screens.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"

namespace Kestrix {

namespace {

// The state test leaves alone a timer that is not running, such as one that has already ended.
void PauseIfRunning(TimerCounter* timer) {
  if (timer && timer->CurrentState() == TimerCounter::CounterState::RUN) timer->PauseTimer();
}

// Counterpart of PauseIfRunning: a timer that was not paused is not set going by a resume.
void ContinueIfPaused(TimerCounter* timer) {
  if (timer && timer->CurrentState() == TimerCounter::CounterState::PAUSE) timer->ContinueTimer();
}

}  // namespace

// Both boosters run the same pair of timers: the main one shows the whole seconds left and
// ends the booster, the sub one drains the HUD's bar.
void KestrixManager::startBoosterTimers(TimerCounter* main, TimerCounter* sub,
                                        void (KestrixManager::*end)(),
                                        void (*showSeconds)(GamePlayView*, int),
                                        void (*showFill)(GamePlayView*, float)) {
  kx::engine::Ref<KestrixManager> self(this);
  if (main)
    main->StartTimerUpdateSeconds(
        kBoosterSeconds,
        [self, end] {
          if (self) (self.get()->*end)();
        },
        [self, showSeconds](std::int32_t seconds) {
          if (self) showSeconds(self->gameplayView.get(), seconds);
        });
  if (sub)
    sub->StartTimerUpdatePercentage(
        kBoosterSeconds,
        [self, showFill] {
          if (self) showFill(self->gameplayView.get(), 0.0f);
        },
        [self, showFill](float fraction) {
          if (self) showFill(self->gameplayView.get(), 1.0f - fraction);
        });
}

// --- robot hand --------------------------------------------------------------------------

void KestrixManager::AutoSort() {
  if (IsRobotTime) return;
  sound::Play(&AudioSettings::MusicBooster, 0.0f, true);
  sound::Play(&AudioSettings::robotHand);
  IsRobotTime = true;
  _ledger.UseBooster(Booster::Robot);
  floor_screens::InitUI(gameplayView.get());
  playMoneyRainEffect(true);
  floor_screens::SetRobotAnim(gameplayView.get(), true);
  // A pause before the first sorting cancels it (PauseRobotHand); the resume starts sorting.
  _robotSortStart = AnimationHelper::playAfterDelay(*this, kRobotSortDelay, [this] {
    _robotSortStart = {};
    if (IsRobotTime && CurrentState == GameState::GAMEPLAY)
      if (Wallet* w = wallet.get()) w->SortAllWallet(true);
  });

  startBoosterTimers(timerRobot.get(), timerSubRobot.get(), &KestrixManager::robotEnd,
                     floor_screens::UpdateRobotSec, floor_screens::SetRobotFill);
}

// Runs when the main timer ends. The delayed first sorting is stopped as well as the sorting
// itself, so nothing can start again after the flag is cleared.
void KestrixManager::robotEnd() {
  floor_screens::UpdateRobotSec(gameplayView.get(), 0);
  StopRoutine(_robotSortStart);
  if (Wallet* w = wallet.get()) w->SortAllWallet(false);
  IsRobotTime = false;
  playMoneyRainEffect(false);
  floor_screens::SetRobotAnim(gameplayView.get(), false);
  // Both boosters share this music, and the one that ends last stops it. If gold time starts 4 s
  // into the robot's 10 s, the robot's end leaves the music on and goldEnd stops it.
  if (!IsGoldTime) sound::Stop(&AudioSettings::MusicBooster);
}

void KestrixManager::PauseRobotHand(bool paused) {
  if (!IsRobotTime) return;
  Wallet* w = wallet.get();
  if (paused) {
    PauseIfRunning(timerRobot.get());
    PauseIfRunning(timerSubRobot.get());
    // A pause 0.2 s after the start cancels the wait for good; the resume sorts at once and does
    // not wait out the remaining 0.25 s.
    StopRoutine(_robotSortStart);
    if (w) w->SortAllWallet(false);
    floor_screens::SetRobotAnimSpeed(gameplayView.get(), 0.0f);
    pauseMoneyRainEffect(true);
  } else {
    ContinueIfPaused(timerRobot.get());
    ContinueIfPaused(timerSubRobot.get());
    // Guard against a sorting loop already running (a resume with no pause before it).
    if (w) {
      w->SortAllWallet(false);
      w->SortAllWallet(true);
    }
    floor_screens::SetRobotAnimSpeed(gameplayView.get(), 1.0f);
    pauseMoneyRainEffect(false);
  }
}

void KestrixManager::playMoneyRainEffect(bool on) {
  if (on) {
    // The smaller count keeps the index inside the list: seven owned currencies with six effects
    // play six.
    const int owned = std::min<int>(ownedCount(), static_cast<int>(moneyRainEffect.size()));
    for (int i = 0; i < owned; ++i)
      if (auto* effect = moneyRainEffect[static_cast<std::size_t>(i)].get()) effect->Play();
  } else {
    // Stopping goes through the whole list, so it does not depend on how many currencies are owned
    // by then.
    for (const auto& entry : moneyRainEffect)
      if (auto* effect = entry.get()) effect->Stop();
  }
}

// Play serves as the resume here. The owned count is read afresh, so if it grew since the start,
// the added currency's effect plays from the resume on.
void KestrixManager::pauseMoneyRainEffect(bool paused) {
  const int owned = std::min<int>(ownedCount(), static_cast<int>(moneyRainEffect.size()));
  for (int i = 0; i < owned; ++i) {
    auto* effect = moneyRainEffect[static_cast<std::size_t>(i)].get();
    if (!effect) continue;
    if (paused)
      effect->Pause();
    else
      effect->Play();
  }
}

// --- gold time ---------------------------------------------------------------------------

void KestrixManager::GoldTime() {
  if (IsGoldTime) return;
  sound::Play(&AudioSettings::goldTime);
  sound::Play(&AudioSettings::MusicBooster, 0.0f, true);
  if (auto* effect = starRainEffect.get()) effect->Play();
  IsGoldTime = true;
  _ledger.UseBooster(Booster::GoldTime);
  floor_screens::InitUI(gameplayView.get());

  startBoosterTimers(timerGoldTime.get(), timerSubGoldTime.get(), &KestrixManager::goldEnd,
                     floor_screens::UpdateGoldTimeSec, floor_screens::SetGoldTimeFill);
  if (Wallet* w = wallet.get()) w->GoldTimeWallet(true);
}

// Mirror of robotEnd: a note still flying when the flag is cleared is credited at its plain value.
void KestrixManager::goldEnd() {
  floor_screens::UpdateGoldTimeSec(gameplayView.get(), 0);
  if (Wallet* w = wallet.get()) w->GoldTimeWallet(false);
  IsGoldTime = false;
  if (auto* effect = starRainEffect.get()) effect->Stop();
  if (!IsRobotTime) sound::Stop(&AudioSettings::MusicBooster);
}

// IsGoldTime stays true through a pause, so a note that reaches its slot meanwhile still earns ten
// times its value. The timers stop, so the pause costs the player no booster time.
void KestrixManager::PauseGoldTime(bool paused) {
  if (!IsGoldTime) return;
  if (paused) {
    PauseIfRunning(timerGoldTime.get());
    PauseIfRunning(timerSubGoldTime.get());
    if (auto* effect = starRainEffect.get()) effect->Pause();
  } else {
    ContinueIfPaused(timerGoldTime.get());
    ContinueIfPaused(timerSubGoldTime.get());
    if (auto* effect = starRainEffect.get()) effect->Play();
  }
}

}  // namespace Kestrix
