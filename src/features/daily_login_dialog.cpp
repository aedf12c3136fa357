/*
 * Fills the login cells and online-time markers when the dialog is shown, then carries each claim
 * through to the gift box. A cell's tap goes from PressLoginItem to PressCollect, which hands
 * OpenGiftBox one step to run with the credit and another for after the box has closed. The online
 * side is a loop: updateOnlineRewardData starts the countdown, targetReached marks the target
 * claimable, and PressClaimOnline advances the target and starts the next round. Both claims are
 * refused while the gift box is shown.
 */
#include "features/daily_login_dialog.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/configuration.h"
#include "data/load_save_data.h"
#include "device/sounds.h"
#include "features/daily_login_manager.h"
#include "features/mission_tracker.h"
#include "floor/kestrix_manager.h"
#include "online/analytics_manager.h"
#include "platform/log/log.h"
#include "ui/giftbox_dialog.h"

namespace Kestrix {

namespace {

void Show(const kx::engine::Ref<kx::engine::GameObject>& object, bool shown) {
  if (kx::engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Without a configuration the list is empty, and updateOnlineRewardData then takes its branch for
// no remaining target.
std::vector<float> OnlineMinutes() {
  const Configuration* config = Configuration::instance();
  if (!config) return {};
  return {config->DURATION_AM_ONLINE.begin(), config->DURATION_AM_ONLINE.end()};
}

// Whether the gift box is busy with other rewards (a milestone's): a claim waits for it.
bool GiftBoxBusy() {
  // A scene without a gift box counts as not busy, so a claim can still reach the direct payment
  // in OpenGiftBox.
  const auto* box = UIManager::Instance().GetDialogComponent<GiftBoxDialog>(DialogType::Giftbox);
  return box && box->IsShown();
}

// Opens the gift box with `rewards`. `credited` runs in the frame the box credits them (its
// record change is saved in the same write), `paid` once the box has closed.
void OpenGiftBox(const std::vector<RewardData>& rewards, std::function<void()> credited,
                 std::function<void()> paid) {
  UIManager& ui = UIManager::Instance();
  if (auto* box = ui.GetDialogComponent<GiftBoxDialog>(DialogType::Giftbox)) {
    box->Setup(rewards);
    box->onCredited = std::move(credited);
    box->callback = [paid = std::move(paid)](const std::vector<RewardData>&) {
      if (paid) paid();
    };
  } else {
    // A scene without the gift box still pays.
    {
      RecordLedger& ledger = KestrixManager::Instance().ledger();
      // `step` lives until the inner brace closes, so it spans both the prizes and `credited`, and
      // has ended before `paid` runs.
      const RecordLedger::Step step = ledger.OneStep();
      ledger.GrantPrizes(rewards);
      if (credited) credited();
    }
    if (paid) paid();
  }
  ui.ShowDialog(true, DialogType::Giftbox);
}

}  // namespace

// --- a calendar cell ---------------------------------------------------------------------

void LoginItem::OnStart() {
  binding_.Bind(button.get(), [this] { PressLoginItem(); });
}

void LoginItem::Setup(const LoginData& d, LoginStatus stt) {
  data = d;
  loginStt = stt;
  binding_.Bind(button.get(), [this] { PressLoginItem(); });
  if (kx::ui::UIText* text = dayText.get()) text->text = fmt::format("Day {}", d.day);
  if (kx::ui::UIText* text = rewardText.get()) {
    text->text.clear();
    if (!d.listReward.empty()) {
      // Only the first reward is written on the cell. A rewardNum of 3 reads "x3" for ROBOT or
      // GOLD_TIME and "3" for other types.
      const RewardData& r = d.listReward.front();
      text->text = r.rewardType == RewardType::ROBOT || r.rewardType == RewardType::GOLD_TIME
                       ? fmt::format("x{}", r.rewardNum)
                       : fmt::format("{}", r.rewardNum);
    }
  }
  if (d.day == 7)
    for (const auto& gift : listGifts) Show(gift, true);
  // One flag drives the highlight, the animators and the button, so only a READY cell moves and
  // takes taps.
  const bool ready = stt == LoginStatus::READY;
  Show(claimTick, stt == LoginStatus::CLAIMED);
  Show(disable, stt == LoginStatus::CLAIMED);
  Show(highlight, ready);
  if (kx::anim::Animator* anim = rewardAnim.get()) anim->SetEnabled(ready);
  if (kx::ui::UIButton* b = button.get()) b->interactable = ready;
  for (const auto& gift : listGifts)
    if (kx::engine::GameObject* g = gift.get())
      if (auto* giftAnim = g->GetComponent<kx::anim::Animator>()) giftAnim->SetEnabled(ready);
}

void LoginItem::PressLoginItem() {
  sound::Tap();
  if (loginStt != LoginStatus::READY) return;
  if (DailyLoginDialog* dialog = manager.get()) dialog->PressCollect(data);
}

// --- an online-time marker -----------------------------------------------------------------

void AMDivider::InitMins(float mins) {
  // Rounds to the nearest minute with halves going up, then pads to two digits: 2.5 gives "03m".
  if (kx::ui::UIText* text = minsText.get())
    text->text = fmt::format("{:02}m", static_cast<int>(std::lround(mins)));
}

void AMDivider::Setup(bool isComplete) {
  Show(tickGo, isComplete);
  // Hiding the animator's object also withdraws the claim, because IsReady looks at nothing else.
  if (kx::anim::Animator* a = anim.get()) {
    a->SetEnabled(false);
    a->gameObject().SetActive(false);
  }
}

void AMDivider::ReadyToClaim(std::function<void()> call) {
  if (kx::anim::Animator* a = anim.get()) {
    a->gameObject().SetActive(true);
    a->SetEnabled(true);
  }
  callback = std::move(call);
}

void AMDivider::AlreadyClaim() {
  Show(tickGo, true);
  if (kx::anim::Animator* a = anim.get()) {
    a->SetEnabled(false);
    a->gameObject().SetActive(false);
  }
}

// The visibility of the animator's object is itself the claimable state; there is no separate
// flag. A marker without an animator is therefore never ready, and its target cannot be claimed.
bool AMDivider::IsReady() const {
  const kx::anim::Animator* a = anim.get();
  return a && a->gameObject().activeSelf();
}

// --- the dialog ----------------------------------------------------------------------------

void DailyLoginDialog::BindButtons() {
  backBinding_.Bind(backButton.get(), [this] { PressBack(); });
  claimOnlineBinding_.Bind(claimOnlineButton.get(), [this] { PressClaimOnline(); });
}

void DailyLoginDialog::OnShown() {
  BindButtons();
  listData = DailyLoginManager::Instance().listData;
  // The assignment above replaces the rows this pointer may still refer to, so it is cleared and
  // set again from the new list.
  readyItemData = nullptr;
  // A loginCount of 9 gives 2: cells 0 and 1 are CLAIMED, cell 2 is READY if a claim is allowed,
  // and the rest are LOCK. A count of 7 wraps to 0, so no cell is ticked.
  const int c = KestrixManager::Instance().playerData.loginCount % 7;
  for (std::size_t i = 0; i < listItems.size(); ++i) {
    LoginItem* item = listItems[i].get();
    if (!item || i >= listData.size()) continue;
    LoginStatus status = LoginStatus::LOCK;
    const int cell = static_cast<int>(i);
    if (cell == c && isAllowClaimRewardDaily) {
      status = LoginStatus::READY;
      readyItemData = &listData[i];
    } else if (cell < c) {
      status = LoginStatus::CLAIMED;
    }
    // PressLoginItem reaches PressCollect through this reference and does nothing without it.
    item->manager = this;
    item->Setup(listData[i], status);
  }
  sound::Popup();
  Show(tip, readyItemData == nullptr);
  Show(onlineReward, true);
  updateOnlineRewardData();
}

void DailyLoginDialog::OnHidden() {
  // Only the display stops. The time left is worked out from the app's running time at the next
  // showing, so time spent with the dialog closed still counts.
  if (TimerCounter* timer = timerOnline.get()) timer->StopTimer();
}

void DailyLoginDialog::PressBack() {
  sound::Tap();
  Close();
}

void DailyLoginDialog::PressCollect(const LoginData& data) {
  if (!isAllowClaimRewardDaily || GiftBoxBusy()) return;  // one claim per new day
  sound::Tap();
  DailyLoginManager& daily = DailyLoginManager::Instance();
  const PlayerData& player = KestrixManager::Instance().playerData;
  ++daily.loginDaysClaimed;
  Show(tip, true);
  // Logged before the gift box is opened, while loginCount still excludes this claim: a count of 2
  // is sent as day 3.
  VantorGamePackage::AnalyticsManager::Instance().TrackEvent(
      fmt::format("collect_dailyLogin {}", player.loginCount + 1));
  // Copied because `data` is a reference and the closure below can run long after this call has
  // returned.
  const int claimedDay = data.day;
  // The box may close after this dialog is gone; the closure then skips the tick but still plays
  // the sound.
  kx::engine::Ref<DailyLoginDialog> self(this);
  // The calendar moves on with the rewards, in the box's one save: an app closed before the
  // box is opened keeps the day for the next new day, as an unclaimed day does.
  OpenGiftBox(
      data.listReward, [] { KestrixManager::Instance().ledger().ClaimDay(); },
      [self, claimedDay] {
        if (DailyLoginDialog* d = self.get()) {
          for (const auto& entry : d->listItems)
            if (LoginItem* item = entry.get(); item && item->data.day == claimedDay)
              item->Setup(item->data, LoginStatus::CLAIMED);
        }
        sound::Play(&AudioSettings::gift);
      });
  // BadgeCounting polls this flag. It and the permission below are cleared now, not when the box
  // pays, so a second call is refused at once.
  daily.notiDailyLoginRewardReady = false;
  isAllowClaimRewardDaily = false;
  // The ready cell takes no second tap while the box shows.
  for (const auto& entry : listItems)
    if (LoginItem* item = entry.get(); item && item->data.day == claimedDay)
      if (kx::ui::UIButton* b = item->button.get()) b->interactable = false;
}

// An index equal to the number of markers means that no target is left, and the answer is false.
bool DailyLoginDialog::IsOnlineClaimShown() const {
  if (currentTargetIdx < 0 || currentTargetIdx >= static_cast<int>(listTargets.size()))
    return false;
  const AMDivider* marker = listTargets[static_cast<std::size_t>(currentTargetIdx)].get();
  return marker && marker->IsReady();
}

void DailyLoginDialog::PressClaimOnline() {
  // Only a target whose time has passed can be claimed.
  if (!IsOnlineClaimShown() || GiftBoxBusy()) return;
  sound::Tap();
  VantorGamePackage::AnalyticsManager::Instance().TrackEvent("Press_ClaimOnline");
  DailyLoginManager& daily = DailyLoginManager::Instance();
  // Fixed here because updateOnlineRewardData below overwrites currentTargetIdx; marker and prize
  // must belong to the same target.
  const auto idx = static_cast<std::size_t>(currentTargetIdx);
  if (AMDivider* marker = listTargets[idx].get()) marker->AlreadyClaim();
  // Must come before updateOnlineRewardData, which asks the manager for the current target again.
  daily.UpgradeTimeOnline(currentTargetIdx);
  ++daily.onlineRewardsClaimed;
  const std::vector<RewardData>* prize = nullptr;
  if (auto* tracker = engine().FindObjectOfType<MissionTracker>(true);
      tracker && idx < tracker->table.onlineRewards.size())
    prize = &tracker->table.onlineRewards[idx];
  updateOnlineRewardData();
  sound::Play(&AudioSettings::gift);
  daily.notiOnlineRewardReady = false;
  if (prize && !prize->empty()) OpenGiftBox(*prize, {}, {});
}

void DailyLoginDialog::updateOnlineRewardData() {
  // Stays disabled until targetReached finds the new target's marker ready.
  if (kx::ui::UIButton* claim = claimOnlineButton.get()) claim->interactable = false;
  DailyLoginManager& daily = DailyLoginManager::Instance();
  const std::vector<float> minutes = OnlineMinutes();
  const int idx = daily.GetCurrentTargetIdx();
  currentTargetIdx = idx;
  for (std::size_t i = 0; i < listTargets.size(); ++i) {
    if (AMDivider* marker = listTargets[i].get()) {
      if (i < minutes.size()) marker->InitMins(minutes[i]);
      // Targets before idx are ticked. The others lose both the tick and any claim animation left
      // from an earlier round.
      marker->Setup(static_cast<int>(i) < idx);
    }
  }
  for (std::size_t i = 0; i < sliderAMReward.size(); ++i)
    if (kx::ui::UIImage* segment = sliderAMReward[i].get())
      segment->SetFillAmount(static_cast<int>(i) < idx ? 1.0f : 0.0f);
  kx::ui::UIText* left = minLeft.get();
  // Reached once the targets are used up, or when there are fewer minute marks than markers. It
  // returns without starting a countdown.
  if (idx >= static_cast<int>(listTargets.size()) || idx >= static_cast<int>(minutes.size())) {
    if (left) {
      left->text = "00:00";
      left->gameObject().SetActive(false);
    }
    return;
  }
  const auto at = static_cast<std::size_t>(idx);
  // The marks count from the start, so a segment is the gap to the previous one: marks at 5 and 15
  // minutes give 900 - 300 = 600 seconds for idx 1.
  const float segment = minutes[at] * 60.0f - (idx > 0 ? minutes[at - 1] * 60.0f : 0.0f);
  // Measured to the mark itself, not the segment: 700 seconds into a 15-minute mark leaves 200. It
  // is not clamped, so a mark already passed gives a negative value.
  const float timeLeft =
      minutes[at] * 60.0f - (engine().time().RunningTime() - daily.GetStartTimeOnline());
  kx::log::Info(fmt::format("timeLeft {}", timeLeft));
  // targetReached hides this text, so each new countdown has to show it again.
  if (left) left->gameObject().SetActive(true);
  TimerCounter* timer = timerOnline.get();
  if (!timer) return;
  kx::engine::Ref<DailyLoginDialog> self(this);
  timer->StartTimerUpdateSeconds(
      timeLeft,
      [self] {
        if (DailyLoginDialog* d = self.get()) d->targetReached();
      },
      [self, segment, at](int s) {
        DailyLoginDialog* d = self.get();
        if (!d) return;
        // `s` is the seconds left. Minutes do not roll over into hours: 125 reads "02:05" and 3700
        // reads "61:40".
        if (kx::ui::UIText* text = d->minLeft.get())
          text->text = fmt::format("{:02}:{:02}", s / 60, s % 60);
        // With 200 of 600 seconds left the segment is filled to about 0.67. Two equal marks make
        // `segment` 0, which is drawn full instead of dividing by zero.
        if (at < d->sliderAMReward.size())
          if (kx::ui::UIImage* image = d->sliderAMReward[at].get())
            image->SetFillAmount(segment > 0.0f ? 1.0f - static_cast<float>(s) / segment : 1.0f);
      });
}

void DailyLoginDialog::targetReached() {
  if (kx::ui::UIText* left = minLeft.get()) {
    left->text = "00:00";
    left->gameObject().SetActive(false);
  }
  // A negative index would become a huge value here and fail both size checks below.
  const auto at = static_cast<std::size_t>(currentTargetIdx);
  if (at < sliderAMReward.size())
    if (kx::ui::UIImage* image = sliderAMReward[at].get()) image->SetFillAmount(1.0f);
  if (at < listTargets.size())
    if (AMDivider* marker = listTargets[at].get()) marker->ReadyToClaim({});
  // Has to follow ReadyToClaim: IsOnlineClaimShown reads the marker which that call has just
  // activated, and asked earlier it would leave the button disabled.
  if (kx::ui::UIButton* claim = claimOnlineButton.get()) claim->interactable = IsOnlineClaimShown();
}

}  // namespace Kestrix
