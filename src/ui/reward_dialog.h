// RewardDialog: offers one reward (boosters, cash, rubies, a gift box's boosters), lets the
// player claim it, claim it by watching a rewarded advert, double it by watching one, or
// decline it; plays a short reward effect and answers the amount finally claimed. Registered
// as DialogType::Reward.
//
// An opening (the opener does all of it, in this order):
//   auto* d = UIManager::Instance().GetDialogComponent<RewardDialog>(DialogType::Reward);
//   d->Setup(RewardDialogType::COUNTER_MACHINE);   // panels reset, every button hidden, "popup"
//   d->SetCounterMachine(bonus);                    // the amount on offer
//   d->doubleButton->SetActive(true); d->claimButton->SetActive(true);  // the offered buttons
//   d->callback = [](int claimed) { ... };          // 0 means declined
//   UIManager::Instance().ShowDialog(true, DialogType::Reward);
//
// Openers in the game go through OpenOffer instead, which does the same once the dialog is free:
// an offer that comes while another is on screen, or while an advert is being watched for one,
// waits its turn and opens when the one before has been answered. A watched advert always pays
// the offer it was watched for (its kind, amount and callback are kept at the press), whatever
// was set up meanwhile.
//
// The dialog grants nothing itself: the opener's callback credits what it is answered. The
// answer comes only after the reward effect (1.2 s, then the dialog hides) or at once on "no
// thanks". With no rewarded advert ready the ALERT notification opens over the dialog, which
// stays on its offer page; an advert closed before its end answers nothing at all. The four
// buttons sit on the offer page, which the reward effect hides, so a second press cannot start
// a second effect. Analytics: "Show_RewardAds_<kind>", "Show_RewardAds_Success_<kind>",
// "Show_RewardAds_Fail_<kind>" with the kind's name (GIFT_BOX, COUNTER_MACHINE, ...).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "core/button_binding.h"
#include "data/game_records.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"
#include "platform/ui/text.h"
#include "ui/dialog.h"

namespace Kestrix {

enum class RewardDialogType : std::int32_t {
  GIFT_BOX = 0,
  COUNTER_MACHINE = 1,
  BOOSTER = 2,
  RUBY = 3,
  CASH = 4,
};

// "GIFT_BOX", "COUNTER_MACHINE", "BOOSTER", "RUBY", "CASH"; any other value as its number.
std::string RewardDialogTypeName(RewardDialogType type);

// "3 Robot Hands", "1 Gold Time": a count of boosters with the booster's name.
std::string BoosterCount(bool robot, int num);
// The booster offer's line before the advert: what watching it gives (nothing is got yet).
std::string BoosterOfferText(bool robot, int num);

class RewardDialog : public Dialog {
 public:
  using GameObjectRef = kx::engine::Ref<kx::engine::GameObject>;
  using TextRef = kx::engine::Ref<kx::ui::UIText>;

  static constexpr float kRewardEffectSeconds = 1.2f;
  static constexpr float kAfterAdvertSeconds = 0.1f;
  static constexpr std::string_view kNoAdvertTitle = "ALERT";
  static constexpr std::string_view kNoAdvertMessage =
      "Rewarded video is not available now. Please try again later!";

  RewardDialog() : Dialog(DialogType::Reward) {}

  RewardDialogType currentRewardType = RewardDialogType::GIFT_BOX;
  GameObjectRef giftBox;                  // gift-box panel
  TextRef robotNumText, goldTimeNumText;  // each in its own row object (the text's parent)
  GameObjectRef counterMachine;           // cash panel (counter machine and cash)
  TextRef bonusText;
  GameObjectRef rubyPanel;
  TextRef rubyText;
  GameObjectRef booster;                // single-booster panel
  GameObjectRef robotImg, goldTimeImg;  // which booster it shows
  TextRef valueText;
  std::function<void(int)> callback;  // the amount claimed; 0 when declined
  GameObjectRef doubleButton, claimButton, claimAdsButton, noThanksButton;
  GameObjectRef popupPanel;         // the offer page (holds the four buttons)
  GameObjectRef rewardPanel;        // the reward-effect page
  kx::engine::Prefab itemTemplate;  // one reward item (carries an ItemGiftBox)
  bool _isRobot = false;            // the booster panel shows the robot hand
  std::int32_t _rewardNum = 0;      // the amount on offer
  // A watched advert's reward is on its way (it lands a moment after the advert): the offer's
  // buttons do nothing until the next opening, so the paid reward cannot be replaced.
  bool _rewardPending = false;
  std::vector<kx::engine::Ref<kx::render::ParticleSystem>> confetti;

  // --- set-up by the opener, before it shows the dialog ----------------------------------
  void Setup(RewardDialogType type);
  void SetCounterMachine(int cash);
  void SetCash(int cash) { SetCounterMachine(cash); }
  void SetRuby(int ruby);
  void SetBooster(bool robot, int num);
  void SetGiftbox(int robotNum, int goldNum);

  // --- queued openings ----------------------------------------------------------------------
  // `fill` sets the offer up (Setup, the amount, the offered buttons, the callback); it runs
  // and the dialog shows now when the dialog is free, else once every offer before it has been
  // answered (a frame after the dialog hid).
  using OfferFill = std::function<void(RewardDialog&)>;
  void OpenOffer(OfferFill fill);
  // Shown, or owing the reward of a watched advert: a new offer would have to wait.
  bool IsBusy() const { return IsShown() || _rewardPending; }
  std::size_t WaitingOffers() const { return waitingOffers_.size(); }

  // --- buttons ----------------------------------------------------------------------------
  void PressClaimButton();
  void PressClaimAdsButton();
  void PressDoubleButton();
  void PressNoThanksButton();

  void BindButtons() override;
  // Declines like "no thanks" when the offer shows it; otherwise the offer stays.
  void PressBack() override;

  // The reward item of the running effect, or nullptr (for tests and the bot's log).
  kx::engine::GameObject* rewardItem() const { return rewardItem_.get(); }

 protected:
  void OnHidden() override;

 private:
  // What a press pays: the offer as it stood when the button was pressed.
  struct PaidOffer {
    RewardDialogType type = RewardDialogType::GIFT_BOX;
    bool isRobot = false;
    std::function<void(int)> answer;
  };
  PaidOffer offerOnScreen() const { return {currentRewardType, _isRobot, callback}; }
  void rewardVideo(std::function<void(bool)> callbackNow);
  void onRewardEffect(const PaidOffer& paid, int num);
  // The answer is out: the next waiting offer, if any, gets the dialog.
  void openNextOfferWhenFree();
  static void trackAdvertEvent(std::string_view prefix, RewardDialogType type);
  // Where this dialog's waits run: the dialog itself while shown, else the animation
  // helper, so an advert's reward that arrives after the dialog was hidden is still paid.
  kx::engine::Component& waitHost();

  GameObjectRef rewardItem_;
  std::deque<OfferFill> waitingOffers_;
  bool nextOfferScheduled_ = false;
  ButtonBinding doubleBinding_, claimBinding_, claimAdsBinding_, noThanksBinding_;
};

}  // namespace Kestrix
