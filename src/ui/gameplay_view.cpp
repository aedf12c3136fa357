/*
 * Writes the player's money, rates and booster state into the HUD's texts and images, and turns
 * button presses into dialogs or booster starts. The display methods skip unset widgets and keep
 * no state of their own, so callers can push values as often as they like. Both booster buttons
 * meet in offerBooster, which starts a booster from stock or opens a reward offer whose callback
 * grants and starts it later.
 */
#include "ui/gameplay_view.h"

#include <cstdlib>

#include "data/configuration.h"
#include "data/number_format.h"
#include "data/player_data.h"
#include "device/sounds.h"
#include "floor/kestrix_manager.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"
#include "ui/upgrade_tab.h"

namespace Kestrix {

namespace {

// Texts are rewritten in place every frame: assign/append keep the string's buffer, so the
// steady HUD does not allocate.

// "{0:00}": at least two digits, a sign before them ("07", "123", "-05").
void appendTwoDigits(std::string& out, int n) {
  // Widened before taking the magnitude, because the lowest int has no positive counterpart in an
  // int. For -5 the sign goes out first, then the padding zero, then the digit: "-05".
  const long long value = n;
  if (value < 0) out.push_back('-');
  const long long magnitude = std::llabs(value);
  if (magnitude < 10) out.push_back('0');
  out.append(std::to_string(magnitude));
}

void setTwoDigits(const kx::engine::Ref<kx::ui::UIText>& text, int n) {
  if (kx::ui::UIText* t = text.get()) {
    t->text.clear();
    appendTwoDigits(t->text, n);
  }
}

// 0: empty; otherwise "{0:00}:{1:00}" of minutes and seconds (75 -> "01:15").
void setCountdown(const kx::engine::Ref<kx::ui::UIText>& text, int s) {
  kx::ui::UIText* t = text.get();
  if (!t) return;
  t->text.clear();
  if (s == 0) return;
  // Minutes are not split into hours, so 3600 reads "60:00" and 6000 reads "100:00". Expects s of
  // 0 or more, since the quotient and the remainder would each carry a minus sign.
  appendTwoDigits(t->text, s / 60);
  t->text.push_back(':');
  appendTwoDigits(t->text, s % 60);
}

void setFill(const kx::engine::Ref<kx::ui::UIImage>& image, float p) {
  if (kx::ui::UIImage* i = image.get()) i->SetFillAmount(p);
}

}  // namespace

// --- display ----------------------------------------------------------------------------

void GamePlayView::InitUI() {
  // Only the two booster counts are filled in here; money, timers and sliders wait for their own
  // update calls. KestrixManager must already hold the player's data.
  const PlayerData& player = KestrixManager::Instance().playerData;
  UpdateRobotIndicator(player.robotNum);
  UpdateGoldIndicator(player.goldNum);
}

void GamePlayView::UpdateStatus(const PlayerData& player) {
  if (kx::ui::UIText* t = currentMoneyText.get()) {
    t->text.assign("$");
    t->text.append(Configuration::formatMoney(player.currentMoney));
  }
  if (kx::ui::UIText* t = currentNotePerSecText.get()) {
    t->text.assign(Configuration::formatMoney(player.notePerSecsIdle));
    t->text.append(" notes/s");
  }
}

void GamePlayView::ShowFloorFull(bool full) {
  // The cue's own flag is compared first, so repeated calls with the same value leave the object
  // alone.
  if (kx::engine::GameObject* cue = floorFullCue.get(); cue && cue->activeSelf() != full)
    cue->SetActive(full);
}

void GamePlayView::UpdateMoneySlider(float fraction, float needed) {
  setFill(sliderMoney, fraction);
  if (kx::ui::UIText* t = sliderText.get()) {
    char digits[kMaxNumberText];
    t->text.assign("Need $");
    // WriteFixed fills the buffer and returns the length before append reads it, so no terminator
    // is needed. A negative amount, or one that is not a number, fails the comparison and is
    // written as 0.
    t->text.append(digits, WriteFixed(digits, needed > 0.0f ? needed : 0.0f, 1));
  }
}

void GamePlayView::UpdateRobotIndicator(int n) { setTwoDigits(robotIndicator, n); }
void GamePlayView::UpdateGoldIndicator(int n) { setTwoDigits(goldTimeIndicator, n); }
void GamePlayView::UpdateRobotSec(int s) { setCountdown(timerRobot, s); }
void GamePlayView::UpdateGoldTimeSec(int s) { setCountdown(timerGoldTime, s); }
void GamePlayView::UpdateRobotPercent(float p) { setFill(sliderRobot, p); }
void GamePlayView::UpdateGoldTimePercent(float p) { setFill(sliderGoldTime, p); }

// --- buttons ------------------------------------------------------------------------------

void GamePlayView::PressSettings() {
  sound::Tap();
  UIManager::Instance().ShowDialog(true, DialogType::Settings);
}

void GamePlayView::PressShop() {
  sound::Tap();
  UIManager::Instance().ShowDialog(true, DialogType::Shop);
}

void GamePlayView::PressWallet() {
  sound::Tap();
  OpenUpgradeTab(engine());
}

void GamePlayView::PressRobot() {
  sound::Tap();
  offerBooster(true);
}

void GamePlayView::PressGoldTime() {
  sound::Tap();
  offerBooster(false);
}

void GamePlayView::offerBooster(bool robot) {
  KestrixManager& manager = KestrixManager::Instance();
  // Stock decides the path: with 1 or more the booster starts at once and no dialog opens; with 0
  // the advert offer follows.
  const int stock = robot ? manager.playerData.robotNum : manager.playerData.goldNum;
  if (stock > 0) {
    // A booster already running ignores the second start.
    robot ? manager.AutoSort() : manager.GoldTime();
    return;
  }
  UIManager& ui = UIManager::Instance();
  auto* dialog = ui.GetDialogComponent<RewardDialog>(DialogType::Reward);
  if (!dialog) {
    ui.ShowDialog(true, DialogType::Reward);
    return;
  }
  dialog->OpenOffer([robot](RewardDialog& offer) {
    // The offer is set up inside the callback because OpenOffer may hold it back while the dialog
    // is busy with another one. The value text is written after Setup so that this wording is the
    // one left standing.
    offer.SetBooster(robot, 1);
    offer.Setup(RewardDialogType::BOOSTER);
    // Nothing is got yet: the offer says what the advert gives.
    if (kx::ui::UIText* value = offer.valueText.get()) value->text = BoosterOfferText(robot, 1);
    if (kx::engine::GameObject* b = offer.claimAdsButton.get()) b->SetActive(true);
    if (kx::engine::GameObject* b = offer.noThanksButton.get()) b->SetActive(true);
    // Runs once the player has answered, long after the press, so it captures only the booster
    // kind and fetches the manager again.
    offer.callback = [robot](int n) {
      if (n <= 0) return;  // declined, or no advert
      KestrixManager& granted = KestrixManager::Instance();
      // The grant comes before the start, matching the direct path, which starts a booster only
      // when stock is above 0. An answer of 2 would grant two and still make one start call.
      granted.ledger().GrantBoosters(robot ? Booster::Robot : Booster::GoldTime, n);
      robot ? granted.AutoSort() : granted.GoldTime();
    };
  });
}

void GamePlayView::BindButtons() {
  // The handlers capture this view, so the bindings are its members and do not outlive it.
  robotBinding_.Bind(robotButton.get(), [this] { PressRobot(); });
  goldTimeBinding_.Bind(goldTimeButton.get(), [this] { PressGoldTime(); });
  settingsBinding_.Bind(settingsButton.get(), [this] { PressSettings(); });
  shopBinding_.Bind(shopButton.get(), [this] { PressShop(); });
  walletBinding_.Bind(walletButton.get(), [this] { PressWallet(); });
}

}  // namespace Kestrix
