/*
 * Forwards the floor's calls to the HUD it is handed, or to dialogs looked up through UIManager. A
 * HUD call with a null pointer or an unset widget does nothing. The calls that open the gift box,
 * notification or reward dialog fill in its inputs first and show it after, since a dialog reads
 * them as it is shown.
 */
#include "ui/floor_screens_view.h"

#include <string>

#include "ui/gameplay_view.h"
#include "ui/giftbox_dialog.h"
#include "ui/noti_dialog.h"
#include "ui/plus_money.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_tab.h"

namespace Kestrix {

void FloorScreensView::InitUI(GamePlayView* hud) {
  if (hud) hud->InitUI();
}

void FloorScreensView::UpdateStatus(GamePlayView* hud, const PlayerData& player) {
  if (hud) hud->UpdateStatus(player);
}

void FloorScreensView::UpdateMoneySlider(GamePlayView* hud, float fraction, float needed) {
  if (hud) hud->UpdateMoneySlider(fraction, needed);
}

void FloorScreensView::ShowFloorFull(GamePlayView* hud, bool full) {
  if (hud) hud->ShowFloorFull(full);
}

void FloorScreensView::UpdateRobotSec(GamePlayView* hud, int seconds) {
  if (hud) hud->UpdateRobotSec(seconds);
}

void FloorScreensView::UpdateGoldTimeSec(GamePlayView* hud, int seconds) {
  if (hud) hud->UpdateGoldTimeSec(seconds);
}

void FloorScreensView::SetRobotFill(GamePlayView* hud, float fraction) {
  // Writes the same image as GamePlayView::UpdateRobotPercent, so whichever is called last decides
  // what shows.
  if (hud && hud->sliderRobot) hud->sliderRobot->SetFillAmount(fraction);
}

void FloorScreensView::SetGoldTimeFill(GamePlayView* hud, float fraction) {
  if (hud && hud->sliderGoldTime) hud->sliderGoldTime->SetFillAmount(fraction);
}

void FloorScreensView::SetRobotAnim(GamePlayView* hud, bool robot) {
  if (hud && hud->robotAnim) hud->robotAnim->SetBool("Robot", robot);
}

void FloorScreensView::SetRobotAnimSpeed(GamePlayView* hud, float speed) {
  if (hud && hud->robotAnim) hud->robotAnim->speed = speed;
}

void FloorScreensView::PlayGiftAnim(std::string_view state) {
  // No HUD is passed in for this call, so the manager's own reference is used.
  if (GamePlayView* hud = UIManager::Instance().gamePlayView.get())
    if (hud->giftAnim) hud->giftAnim->Play(state);
}

void FloorScreensView::ShowPlusMoney(kx::engine::GameObject& popup, float amount, bool isGold) {
  if (auto* plus = popup.GetComponent<PLusMoney>()) plus->UpdateText(amount, isGold);
}

void FloorScreensView::OpenUpgradeTab(const kx::engine::Engine& engine) {
  // The namespace is needed: an unqualified OpenUpgradeTab would find this member and call itself
  // without end.
  Kestrix::OpenUpgradeTab(engine);
}

bool FloorScreensView::HasGiftbox() {
  return UIManager::Instance().GetDialogComponent<GiftBoxDialog>(DialogType::Giftbox) != nullptr;
}

bool FloorScreensView::IsGiftboxShown() {
  const auto* box = UIManager::Instance().GetDialogComponent<GiftBoxDialog>(DialogType::Giftbox);
  // False both for a hidden box and for a scene without one; HasGiftbox tells the two apart.
  return box && box->IsShown();
}

void FloorScreensView::OpenGiftbox(std::vector<RewardData> rewards, std::function<void()> credited,
                                   std::function<void()> collected) {
  UIManager& ui = UIManager::Instance();
  if (auto* box = ui.GetDialogComponent<GiftBoxDialog>(DialogType::Giftbox)) {
    box->Setup(std::move(rewards));
    box->onCredited = std::move(credited);
    box->SetMilestone();  // the run report tells milestone boxes from the daily rewards' by it
    // The wrapper drops the reward list, which the floor's callback does not take, and tests for
    // an empty function, since calling one would throw.
    box->callback = [collected = std::move(collected)](const std::vector<RewardData>&) {
      if (collected) collected();
    };
  }
  ui.ShowDialog(true, DialogType::Giftbox);
}

void FloorScreensView::ShowNotification(std::string_view title, std::string_view message) {
  UIManager& ui = UIManager::Instance();
  // The views are copied into strings because the dialog can stay open after the caller's text is
  // gone.
  if (auto* noti = ui.GetDialogComponent<NotificationDialog>(DialogType::Noti))
    noti->Setup(std::string(title), std::string(message));
  ui.ShowDialog(true, DialogType::Noti);
}

bool FloorScreensView::OfferCounterBonus(int amount, std::function<void(int)> claimed) {
  UIManager& ui = UIManager::Instance();
  auto* dialog = ui.GetDialogComponent<RewardDialog>(DialogType::Reward);
  if (!dialog) {
    ui.ShowDialog(true, DialogType::Reward);
    // False means `claimed` was dropped and will not be called, although the dialog type was still
    // asked to show.
    return false;
  }
  // Waits its turn when the dialog is offering something else (a booster the player is
  // watching an advert for): the bonus is offered once that answer is out.
  dialog->OpenOffer([amount, claimed = std::move(claimed)](RewardDialog& d) {
    // This body may run after OfferCounterBonus has returned, so it owns the amount and the
    // callback instead of referring to locals. For the same reason, true means the offer was
    // handed over, not that it is already on screen.
    d.Setup(RewardDialogType::COUNTER_MACHINE);
    d.SetCounterMachine(amount);
    if (d.doubleButton) d.doubleButton->SetActive(true);
    if (d.claimButton) d.claimButton->SetActive(true);
    d.callback = claimed;
  });
  return true;
}

}  // namespace Kestrix
