/*
 * Offers the cash earned while the player was away, either as it is or doubled for watching a
 * rewarded advert. Offer stores the sum and the callback, fills in the texts and shows the dialog.
 * Both ways of accepting end in answer(), which closes the dialog and calls back once. While an
 * advert is running, advertPending_ blocks both buttons.
 */
#include "ui/welcome_back_dialog.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "data/configuration.h"
#include "device/sounds.h"
#include "ui/adverts.h"
#include "ui/noti_dialog.h"
#include "ui/reward_dialog.h"

namespace Kestrix {

namespace {

void setShown(const WelcomeBackDialog::GameObjectRef& object, bool shown) {
  if (kx::engine::GameObject* o = object.get()) o->SetActive(shown);
}

void setText(const WelcomeBackDialog::TextRef& text, std::string value) {
  if (kx::ui::UIText* t = text.get()) t->text = std::move(value);
}

}  // namespace

// Whole minutes, rounded down: 3725 seconds is 62 minutes and gives "1 h 02 min", 59 seconds gives
// "under a minute". Negative and non-finite times also end up there.
std::string AwayText(double seconds) {
  const long minutes = std::isfinite(seconds) ? std::lround(std::floor(seconds / 60.0)) : 0;
  if (minutes < 1) return "under a minute";
  if (minutes < 60) return fmt::format("{} min", minutes);
  return fmt::format("{} h {:02} min", minutes / 60, minutes % 60);
}

void WelcomeBackDialog::Offer(const WelcomeBackOffer& offer, Answer answer) {
  offer_ = offer;
  answer_ = std::move(answer);
  advertPending_ = false;
  setText(awayText, "Your wallet kept throwing notes for " + AwayText(offer.secondsAway));
  setText(amountText, "$" + Configuration::formatMoney(offer.cash));
  setText(doubleCaption, "x2  $" + Configuration::formatMoney(2.0f * offer.cash));
  setShown(collectButton, true);
  const Adverts* ads = FindAdverts(engine());
  // Doubling is on offer when an advert is loaded at this moment; PressDouble checks again, since
  // that can change while the dialog is open.
  setShown(doubleButton, ads && ads->RewardedAdvertLoaded());
  sound::Popup();
  UIManager::Instance().ShowDialog(true, dialogType());
}

void WelcomeBackDialog::answer(float cash, bool doubled) {
  // The callback is moved out and the member emptied before anything else runs, so a further press
  // finds no answer_ and returns. Calling it after Close lets it make a new offer without this
  // Close hiding that one.
  Answer answerTo = std::move(answer_);
  answer_ = nullptr;
  Close();
  if (answerTo) answerTo(cash, doubled);
}

void WelcomeBackDialog::PressCollect() {
  if (advertPending_ || !answer_) return;
  sound::Tap();
  sound::Play(&AudioSettings::confetti);
  answer(offer_.cash, false);
}

void WelcomeBackDialog::PressDouble() {
  if (advertPending_ || !answer_) return;
  sound::Tap();
  Adverts* ads = FindAdverts(engine());
  if (!ads || !ads->RewardedAdvertLoaded()) {
    // The advert went away since the offer opened: say so, and the plain sum stays on offer.
    setShown(doubleButton, false);
    if (auto* noti = UIManager::Instance().GetDialogComponent<NotificationDialog>(DialogType::Noti))
      noti->Setup(std::string(RewardDialog::kNoAdvertTitle),
                  std::string(RewardDialog::kNoAdvertMessage));
    UIManager::Instance().ShowDialog(true, DialogType::Noti);
    return;
  }
  // Set before the advert is requested, so a callback that arrives during the call can still clear
  // it.
  advertPending_ = true;
  // The callback may come after the dialog is gone, so it holds a Ref and tests it instead of
  // capturing `this`.
  kx::engine::Ref<WelcomeBackDialog> self(this);
  ads->ShowRewardedAdvert([self](bool rewarded) {
    if (!self) return;
    self->advertPending_ = false;
    if (!rewarded) return;  // closed early: the offer stays as it was
    sound::Play(&AudioSettings::confetti);
    // The same product as in the caption, so an offer of 150 shows and pays 300.
    self->answer(2.0f * self->offer_.cash, true);
  });
}

void WelcomeBackDialog::BindButtons() {
  collectBinding_.BindObject(collectButton.get(), [this] { PressCollect(); });
  doubleBinding_.BindObject(doubleButton.get(), [this] { PressDouble(); });
}

}  // namespace Kestrix
