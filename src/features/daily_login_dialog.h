// DailyLoginDialog: the seven-day login calendar and the online-time targets. Registered as
// DialogType::Login; the daily-login check opens it on a new day, the more menu any time.
//
// Calendar: cell i of the seven is the current one when i = loginCount mod 7; it is READY
// when the new-day check allowed a claim this run, else LOCK; cells before it are CLAIMED,
// after it LOCK. Collecting the ready cell pays its row of the "login" table through the
// gift box (which credits the record and saves it), counts loginCount up, saves, and allows
// no second claim this run; the cell is ticked once the gift box has paid.
//
// Online-time targets: four marks of running time since the app started
// (Configuration::DURATION_AM_ONLINE, minutes). While the dialog is shown a countdown fills
// the current segment; a passed target shows its claim animation; claiming it (the claim
// button) pays its authored prize (progression.json) through the gift box and moves on.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/button_binding.h"
#include "core/timer_counter.h"
#include "data/game_tables.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/dialog.h"

namespace Kestrix {

class DailyLoginDialog;

enum class LoginStatus : std::int32_t { LOCK = 0, READY = 1, CLAIMED = 2 };

class LoginItem : public kx::engine::Component {
 public:
  std::vector<kx::engine::Ref<kx::engine::GameObject>> listGifts;  // the big-gift decoration
  kx::engine::Ref<kx::anim::Animator> rewardAnim;
  kx::engine::Ref<kx::engine::GameObject> highlight;
  kx::engine::Ref<kx::ui::UIButton> button;
  kx::engine::Ref<kx::engine::GameObject> claimTick;
  kx::engine::Ref<kx::engine::GameObject> disable;  // the greyed cover
  kx::engine::Ref<kx::ui::UIImage> rewardImg;       // authored; not changed here
  kx::engine::Ref<kx::ui::UIText> dayText;
  kx::engine::Ref<kx::ui::UIText> rewardText;  // the first reward's amount
  LoginData data;
  LoginStatus loginStt = LoginStatus::LOCK;
  kx::engine::Ref<DailyLoginDialog> manager;

  void Setup(const LoginData& d, LoginStatus stt);
  void PressLoginItem();

 protected:
  void OnStart() override;

 private:
  ButtonBinding binding_;
};

class AMDivider : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIImage> displayPrice;  // authored prize picture
  kx::engine::Ref<kx::engine::GameObject> tickGo;
  kx::engine::Ref<kx::anim::Animator> anim;  // its object is shown and hidden with it
  kx::engine::Ref<kx::ui::UIText> minsText;
  std::function<void()> callback;  // stored by ReadyToClaim, never called

  void InitMins(float mins);
  void Setup(bool isComplete);
  void ReadyToClaim(std::function<void()> call);
  void AlreadyClaim();
  bool IsReady() const;
};

class DailyLoginDialog : public Dialog {
 public:
  DailyLoginDialog() : Dialog(DialogType::Login) {}

  std::vector<LoginData> listData;
  std::vector<kx::engine::Ref<LoginItem>> listItems;  // seven cells, in day order
  const LoginData* readyItemData = nullptr;           // into listData; valid while it is kept
  bool isAllowClaimRewardDaily = false;
  kx::engine::Ref<kx::engine::GameObject> tip;
  kx::engine::Ref<kx::engine::GameObject> onlineReward;
  std::vector<kx::engine::Ref<kx::ui::UIImage>> sliderAMReward;  // one segment per target
  kx::engine::Ref<kx::ui::UIText> minLeft;
  std::vector<kx::engine::Ref<AMDivider>> listTargets;
  kx::engine::Ref<TimerCounter> timerOnline;
  int currentTargetIdx = 0;
  kx::engine::Ref<kx::ui::UIButton> claimOnlineButton;  // the online section's claim control
  kx::engine::Ref<kx::ui::UIButton> backButton;

  void AllowReward(bool flag) { isAllowClaimRewardDaily = flag; }
  void PressBack() override;
  void PressCollect(const LoginData& data);
  void PressClaimOnline();
  void updateOnlineRewardData();
  // The marker of the current target shows its claim animation.
  bool IsOnlineClaimShown() const;

  void BindButtons() override;

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  void targetReached();
  ButtonBinding backBinding_, claimOnlineBinding_;
};

}  // namespace Kestrix
