/*
 * Carries one reward offer from set-up to answer. Setup and the Set... methods fill the offer
 * page. A plain claim goes straight to onRewardEffect, while the two advert buttons reach it
 * through rewardVideo; its delayed last step answers the amount and closes the dialog. Button
 * presses copy the offer first, because `callback`, `_rewardNum` and the kind can be replaced
 * during the waits. `_rewardPending` and the shown state together mean busy, and OpenOffer queues
 * offers until both are clear.
 */
#include "ui/reward_dialog.h"

#include <string>
#include <utility>

#include "core/animation_helper.h"
#include "data/configuration.h"
#include "device/sounds.h"
#include "online/analytics_manager.h"
#include "ui/adverts.h"
#include "ui/item_gift_box.h"
#include "ui/noti_dialog.h"

namespace Kestrix {

namespace {

// A reference that gives null is skipped, so a dialog without some of these objects still works.
void setShown(const RewardDialog::GameObjectRef& object, bool shown) {
  if (kx::engine::GameObject* o = object.get()) o->SetActive(shown);
}

void setText(const RewardDialog::TextRef& text, std::string value) {
  if (kx::ui::UIText* t = text.get()) t->text = std::move(value);
}

// The row object a gift-box count sits in (the text's parent), else the text itself.
void setRowShown(const RewardDialog::TextRef& text, bool shown) {
  kx::ui::UIText* t = text.get();
  if (!t) return;
  kx::engine::GameObject* row = t->gameObject().parent();
  (row ? *row : t->gameObject()).SetActive(shown);
}

}  // namespace

std::string RewardDialogTypeName(RewardDialogType type) {
  switch (type) {
    case RewardDialogType::GIFT_BOX: return "GIFT_BOX";
    case RewardDialogType::COUNTER_MACHINE: return "COUNTER_MACHINE";
    case RewardDialogType::BOOSTER: return "BOOSTER";
    case RewardDialogType::RUBY: return "RUBY";
    case RewardDialogType::CASH: return "CASH";
  }
  // Reached only by a value outside the enum: 7 gives "7", so its analytics event still has a
  // distinct name.
  return std::to_string(static_cast<std::int32_t>(type));
}

// Only exactly 1 is singular: 0 gives "0 Robot Hands", 1 gives "1 Robot Hand".
std::string BoosterCount(bool robot, int num) {
  std::string text = std::to_string(num) + (robot ? " Robot Hand" : " Gold Time");
  if (num != 1) text += 's';
  return text;
}

std::string BoosterOfferText(bool robot, int num) {
  return "Watch a video to get " + BoosterCount(robot, num);
}

// --- set-up ---------------------------------------------------------------------------

void RewardDialog::Setup(RewardDialogType type) {
  currentRewardType = type;
  // Makes the buttons respond again, so Setup must not run while an advert's reward is still owed;
  // OpenOffer keeps to this by testing IsBusy first.
  _rewardPending = false;
  setShown(giftBox, type == RewardDialogType::GIFT_BOX);
  setShown(counterMachine,
           type == RewardDialogType::COUNTER_MACHINE || type == RewardDialogType::CASH);
  setShown(booster, type == RewardDialogType::BOOSTER);
  setShown(rubyPanel, type == RewardDialogType::RUBY);
  // The opener turns on the buttons it offers after this call; turned on earlier, they would be
  // hidden again here.
  setShown(doubleButton, false);
  setShown(claimButton, false);
  setShown(claimAdsButton, false);
  setShown(noThanksButton, false);
  // Undoes the page swap the last reward effect left behind.
  setShown(popupPanel, true);
  setShown(rewardPanel, false);
  sound::Popup();
}

void RewardDialog::SetCounterMachine(int cash) {
  setText(bonusText, "$" + std::to_string(cash));
  _rewardNum = cash;
}

void RewardDialog::SetRuby(int ruby) {
  setText(rubyText, "You got " + std::to_string(ruby) + (ruby == 1 ? " Ruby" : " Rubies"));
  _rewardNum = ruby;
}

void RewardDialog::SetBooster(bool robot, int num) {
  setShown(robotImg, robot);
  setShown(goldTimeImg, !robot);
  setText(valueText, "You got " + BoosterCount(robot, num));
  _isRobot = robot;
  _rewardNum = num;
}

// A kind with a count of 0 loses its whole row: (2, 0) shows "x2" alone, the other row being
// hidden although its text becomes "x0".
void RewardDialog::SetGiftbox(int robotNum, int goldNum) {
  setRowShown(robotNumText, robotNum != 0);
  setRowShown(goldTimeNumText, goldNum != 0);
  setText(robotNumText, "x" + std::to_string(robotNum));
  setText(goldTimeNumText, "x" + std::to_string(goldNum));
  _rewardNum = robotNum;
}

// --- buttons ----------------------------------------------------------------------------

void RewardDialog::PressClaimButton() {
  // Between the end of an advert and its effect the offer page is still up; a press then would
  // start a second payment.
  if (_rewardPending) return;
  sound::Tap();
  onRewardEffect(offerOnScreen(), _rewardNum);
  // The completion comes at once when no interstitial is shown (no-ads, none loaded). A player
  // who paid to remove adverts is not shown the pack offer after every claim either.
  Adverts* ads = FindAdverts(engine());
  // Without an adverts component nothing says that adverts were removed, so the pack is offered.
  const bool offerPack = !ads || !ads->AdvertsRemoved();
  auto offerStarterPack = [offerPack] {
    if (offerPack) UIManager::Instance().ShowDialog(true, DialogType::StarterPackOffer);
  };
  if (ads)
    ads->ShowInterstitialAdvert(offerStarterPack);
  else
    offerStarterPack();
}

void RewardDialog::PressClaimAdsButton() {
  if (_rewardPending) return;
  sound::Tap();
  // The advert can outlast this dialog, so the completion holds a checked reference instead of
  // `this`.
  kx::engine::Ref<RewardDialog> self(this);
  rewardVideo([self, paid = offerOnScreen(), num = _rewardNum](bool watched) {
    if (watched && self) self->onRewardEffect(paid, num);
  });
}

void RewardDialog::PressDoubleButton() {
  if (_rewardPending) return;
  sound::Tap();
  kx::engine::Ref<RewardDialog> self(this);
  // Doubles only the copy: an offer of 50 pays 100 while `_rewardNum` stays 50, so a retry after a
  // failed advert cannot double it again.
  rewardVideo([self, paid = offerOnScreen(), num = 2 * _rewardNum](bool watched) {
    if (watched && self) self->onRewardEffect(paid, num);
  });
}

void RewardDialog::PressNoThanksButton() {
  if (_rewardPending) return;
  sound::Tap();
  Close();
  // A waiting offer is filled in on a later frame, so `callback` still belongs to the declined
  // offer here. It is copied because the answer may set up a new one.
  if (auto answerTo = callback) answerTo(0);
}

// --- queued openings ----------------------------------------------------------------------

void RewardDialog::OpenOffer(OfferFill fill) {
  if (!fill) return;
  // The queue test keeps the order: in the frame between a hide and the next opening the dialog is
  // free, and a new offer would otherwise overtake the waiting ones.
  if (IsBusy() || !waitingOffers_.empty()) {
    waitingOffers_.push_back(std::move(fill));
    return;
  }
  fill(*this);
  UIManager::Instance().ShowDialog(true, dialogType());
}

void RewardDialog::OnHidden() { openNextOfferWhenFree(); }

void RewardDialog::openNextOfferWhenFree() {
  // One scheduled opening at a time; a second would take another offer off the queue.
  if (waitingOffers_.empty() || nextOfferScheduled_) return;
  // Not from inside the hide itself: the closing answer's own work finishes first.
  nextOfferScheduled_ = true;
  kx::engine::Ref<RewardDialog> self(this);
  // Runs on the helper because this dialog is normally hidden by now.
  AnimationHelper::playOnNextFrame(AnimationHelper::Instance(), [self] {
    if (!self) return;
    self->nextOfferScheduled_ = false;
    // Tested again because the dialog may have been shown directly during the frame. The offer
    // then stays queued until the next hide.
    if (self->IsBusy() || self->waitingOffers_.empty()) return;
    // Taken off the queue before it runs, so the queue is already settled if the fill adds an
    // offer itself.
    OfferFill next = std::move(self->waitingOffers_.front());
    self->waitingOffers_.pop_front();
    next(*self);
    UIManager::Instance().ShowDialog(true, self->dialogType());
  });
}

void RewardDialog::PressBack() {
  kx::engine::GameObject* decline = noThanksButton.get();
  // Tests the whole hierarchy: during the effect the offer page is hidden, so the back key does
  // nothing even if the button itself is still active.
  if (decline && decline->activeInHierarchy()) PressNoThanksButton();
}

void RewardDialog::BindButtons() {
  doubleBinding_.BindObject(doubleButton.get(), [this] { PressDoubleButton(); });
  claimBinding_.BindObject(claimButton.get(), [this] { PressClaimButton(); });
  claimAdsBinding_.BindObject(claimAdsButton.get(), [this] { PressClaimAdsButton(); });
  noThanksBinding_.BindObject(noThanksButton.get(), [this] { PressNoThanksButton(); });
}

// --- the rewarded advert ------------------------------------------------------------------

void RewardDialog::trackAdvertEvent(std::string_view prefix, RewardDialogType type) {
  std::string name(prefix);
  name += RewardDialogTypeName(type);
  VantorGamePackage::AnalyticsManager::Instance().TrackEvent(name);
}

void RewardDialog::rewardVideo(std::function<void(bool)> callbackNow) {
  Adverts* ads = FindAdverts(engine());
  if (ads && ads->RewardedAdvertLoaded()) {
    trackAdvertEvent("Show_RewardAds_", currentRewardType);
    kx::engine::Ref<RewardDialog> self(this);
    ads->ShowRewardedAdvert(
        [self, type = currentRewardType, callbackNow = std::move(callbackNow)](bool rewarded) {
          // false comes only from the not-loaded path, already handled above.
          if (!rewarded || !self) return;
          // Keeps the dialog busy until the effect's last step, even if it is hidden meanwhile, so
          // no queued offer replaces the one being paid.
          self->_rewardPending = true;
          AnimationHelper::playAfterDelay(self->waitHost(), kAfterAdvertSeconds,
                                          [self, type, callbackNow] {
                                            if (!self) return;
                                            // Uses the kind copied when the advert started, so the
                                            // success event matches its show event.
                                            trackAdvertEvent("Show_RewardAds_Success_", type);
                                            callbackNow(true);
                                          });
        });
    return;
  }
  trackAdvertEvent("Show_RewardAds_Fail_", currentRewardType);
  UIManager& ui = UIManager::Instance();
  if (auto* noti = ui.GetDialogComponent<NotificationDialog>(DialogType::Noti)) {
    noti->Setup(std::string(kNoAdvertTitle), std::string(kNoAdvertMessage));
    callbackNow(false);
  }
  ui.ShowDialog(true, DialogType::Noti);
}

// --- the reward effect ------------------------------------------------------------------

kx::engine::Component& RewardDialog::waitHost() {
  if (isActiveAndEnabled()) return *this;
  return AnimationHelper::Instance();
}

// Shows the effect for the copied offer, then answers `num` after the delay. Nothing is credited
// here.
void RewardDialog::onRewardEffect(const PaidOffer& paid, int num) {
  for (const auto& system : confetti)
    if (kx::render::ParticleSystem* s = system.get()) s->Play();
  sound::Play(&AudioSettings::confetti);
  setShown(rewardPanel, true);
  setShown(popupPanel, false);

  // The counter machine's and the gift box's bonus carry no kind (0): the cash picture.
  RewardData reward{num, static_cast<RewardType>(0)};
  switch (paid.type) {
    case RewardDialogType::CASH: reward.rewardType = RewardType::MONEY; break;
    case RewardDialogType::RUBY: reward.rewardType = RewardType::RUBY; break;
    case RewardDialogType::BOOSTER:
      reward.rewardType = paid.isRobot ? RewardType::ROBOT : RewardType::GOLD_TIME;
      break;
    case RewardDialogType::GIFT_BOX:
    case RewardDialogType::COUNTER_MACHINE: break;
  }

  // The item is only decoration: without a template the delayed answer still comes.
  if (itemTemplate) {
    kx::engine::GameObject* panel = rewardPanel.get();
    kx::engine::GameObject& item = engine().Instantiate(
        itemTemplate, panel, panel ? panel->transform.position() : kx::engine::Vec3(0.0f));
    rewardItem_ = &item;
    if (auto* giftItem = item.GetComponentInChildren<ItemGiftBox>(true)) {
      const Configuration* config = Configuration::instance();
      giftItem->Setup(RewardItemText(reward.rewardType, num),
                      config ? config->GetSpriteSpinReward(reward.rewardType) : std::string());
    }
  }

  kx::engine::Ref<RewardDialog> self(this);
  AnimationHelper::playAfterDelay(waitHost(), kRewardEffectSeconds,
                                  [self, num, answer = paid.answer] {
                                    if (!self) return;
                                    // The item may already be gone, so it is looked up again
                                    // through the reference.
                                    if (kx::engine::GameObject* item = self->rewardItem_.get())
                                      self->engine().Destroy(*item);
                                    self->rewardItem_.reset();
                                    // Cleared before the close; left set, IsBusy would hold back
                                    // the waiting offers.
                                    self->_rewardPending = false;
                                    // Answers before closing: while the dialog is shown, an offer
                                    // the answer makes through OpenOffer queues and opens after
                                    // the hide, instead of being closed by the next line.
                                    if (answer) answer(num);
                                    self->Close();
                                    // Already hidden (the advert's reward landed after the dialog
                                    // had gone): no hide to wait for.
                                    if (!self->IsShown()) self->openNextOfferWhenFree();
                                  });
}

}  // namespace Kestrix
