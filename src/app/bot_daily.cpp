/*
 * Picks at most one tap per call for the daily round, by a fixed order of cases: an open daily
 * dialog is answered first, and the more menu is considered only when none is open. Progress is
 * read afresh from the game's state on each call; what is remembered is whether the missions were
 * opened, when the record was first seen loaded, and the counters. Counters move only when a tap
 * point was found, so a button out of reach is simply tried again later.
 */
#include "app/bot_daily.h"

#include "app/bot_targets.h"
#include "features/daily_login_dialog.h"
#include "features/daily_login_manager.h"
#include "features/daily_queries.h"
#include "features/mission_tracker.h"
#include "features/more_button.h"
#include "features/spin_dialog.h"
#include "features/three_days_mission_dialog.h"
#include "floor/kestrix_manager.h"
#include "ui/settings_dialog.h"
#include "ui/ui_manager.h"

namespace kx::app {

using Kestrix::DialogType;

std::optional<engine::Vec2> DailyTapper::Choose(engine::Engine& engine, Kestrix::UIManager& ui,
                                                Kestrix::KestrixManager& manager,
                                                ui::HitTester& tester, bool mayPress,
                                                bool& dialogOpen) {
  // A null button and a false mayPress end alike, with no point and no count, so the callers below
  // pass their buttons unchecked.
  auto point = [&](ui::UIButton* button, int* counter) -> std::optional<engine::Vec2> {
    if (!button || !mayPress) return std::nullopt;
    std::optional<engine::Vec2> at = ButtonTapPoint(engine, *button, tester);
    if (at && counter) ++*counter;
    return at;
  };
  const Kestrix::PlayerData& player = manager.playerData;
  const bool canWithdraw = Kestrix::daily_queries::IsMissionRewardAvailable(engine, manager);
  auto& daily = Kestrix::DailyLoginManager::Instance();

  // --- a daily dialog is open -----------------------------------------------------------
  if (auto* spin = ui.GetDialogComponent<Kestrix::SpinDialog>(DialogType::Spin);
      spin && spin->IsShown()) {
    // Set before any return, so the caller learns of the dialog even while nothing may be pressed.
    dialogOpen = true;
    if (spin->IsBusy()) return std::nullopt;  // the wheel turns; the prize comes in its dialog
    // As long as spinFree is above 0 the answer is another spin; at 0 it is the close button.
    if (player.spinFree > 0) return point(spin->spinButton.get(), &counts_.freeSpins);
    return point(spin->closeButton ? spin->closeButton->GetComponent<ui::UIButton>() : nullptr,
                 &counts_.closes);
  }
  if (auto* login = ui.GetDialogComponent<Kestrix::DailyLoginDialog>(DialogType::Login);
      login && login->IsShown()) {
    dialogOpen = true;
    // A cell needs both the READY status and the dialog's own permission. Otherwise the online
    // claim is tried, and the back button comes last.
    for (const auto& entry : login->listItems)
      if (Kestrix::LoginItem* cell = entry.get();
          cell && cell->loginStt == Kestrix::LoginStatus::READY && login->isAllowClaimRewardDaily)
        return point(cell->button.get(), &counts_.loginClaims);
    if (login->IsOnlineClaimShown())
      return point(login->claimOnlineButton.get(), &counts_.onlineClaims);
    return point(login->backButton.get(), &counts_.closes);
  }
  if (auto* missions =
          ui.GetDialogComponent<Kestrix::ThreeDaysMissionDialog>(DialogType::ThreeDaysMission);
      missions && missions->IsShown()) {
    dialogOpen = true;
    if (canWithdraw) return point(missions->buttonWithdraw.get(), &counts_.withdrawals);
    return point(missions->closeButton.get(), &counts_.closes);
  }
  if (auto* settings = ui.GetDialogComponent<Kestrix::Settings>(DialogType::Settings);
      settings && settings->IsShown()) {
    dialogOpen = true;
    return point(settings->closeButton.get(), &counts_.closes);
  }

  // --- the more menu --------------------------------------------------------------------
  if (!manager.IsRecordLoaded()) return std::nullopt;
  const double now = engine.time().time;
  // A negative value means not seen yet. The delay runs from the first call that gets this far
  // with the record loaded: if that is at 12 seconds, the menu stays untouched until 52.
  if (loadedAt_ < 0.0) loadedAt_ = now;
  if (manager.CurrentState != Kestrix::GameState::GAMEPLAY || now - loadedAt_ < kRoundDelaySeconds)
    return std::nullopt;
  auto* more = engine.FindObjectOfType<Kestrix::MoreButton>();
  if (!more || !more->_isAllowTouch) return std::nullopt;
  const bool wantSpin = Kestrix::daily_queries::IsFreeSpinAvailable(manager);
  const bool wantLogin = Kestrix::daily_queries::IsLoginClaimAvailable(daily) ||
                         Kestrix::daily_queries::IsOnlineRewardAvailable(daily);
  // The one look per session needs a task list with something in it; a reward that can be
  // withdrawn opens the missions again regardless of missionsSeen_.
  const bool wantMissions = (!missionsSeen_ && !player.listTasks.empty()) || canWithdraw;
  // Reaching an entry takes two calls: this one unfolds the menu, and a later one finds _isShow
  // set and picks the entry.
  if (!more->_isShow) {
    if (!wantSpin && !wantLogin && !wantMissions) return std::nullopt;
    return point(more->moreButton.get(), &counts_.menuTaps);
  }
  if (wantSpin) return point(more->spinButton.get(), &counts_.menuTaps);
  if (wantLogin) return point(more->dailyLoginButton.get(), &counts_.menuTaps);
  if (wantMissions) {
    std::optional<engine::Vec2> at = point(more->missionButton.get(), &counts_.missionsOpened);
    // Set only with a real tap point, so a button that could not be reached does not use up the
    // session's look.
    if (at) missionsSeen_ = true;
    return at;
  }
  return point(more->moreButton.get(), &counts_.menuTaps);  // nothing left: fold it away
}

nlohmann::ordered_json DailyTapper::Report() const {
  nlohmann::ordered_json report;
  to_json(report, counts_);
  return report;
}

}  // namespace kx::app
