// SpinDialog: the lucky wheel. Registered as DialogType::Spin; opened from the more menu.
//
// One spin pays one slice: robot-hand or gold-time boosters, cash or rubies. With a free spin
// in the record (PlayerData::spinFree, granted by the daily login) the spin costs it the
// moment the button is pressed (the record is saved then); otherwise it costs watching a
// rewarded advert and draws from the premium column. The slice is drawn when the spin starts;
// the wheel then turns for kSpinSeconds (up to 3 x 500 degrees a second, slowing to about
// 0.3), creeps on at a falling speed until it stands within a degree of the drawn slice,
// stops exactly on it, and one second later the reward dialog offers the prize (claim, or
// double it with an advert). The floor keeps running underneath.
//
// The reward dialog is shared with the counter machine, which may open it while the wheel
// turns: the prize is offered only while the reward dialog is free, and offered again if
// another opener took the dialog over before the player answered, so it is never lost and
// never takes another opener's offer away.
//
// While a spin runs (from the press until the reward dialog answers) the close button is
// hidden and the spin button greyed out; a second press in that time does nothing, also when
// it is called directly. An advert closed before its end leaves the wheel as it was. The wheel's
// angle is kept between openings.
//
// Angles: the wheel turns about the view axis; its local angle is kept in 0..360. A slice
// stands under the pointer when the wheel's angle equals the slice's `position`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/button_binding.h"
#include "data/game_records.h"
#include "data/game_tables.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/dialog.h"

namespace Kestrix {

class SpinDialog;

class SpinSlice : public kx::engine::Component {
 public:
  kx::engine::Ref<SpinDialog> manager;
  kx::engine::Ref<kx::ui::UIImage> currencyImage;
  kx::engine::Ref<kx::ui::UIText> num;
  float position = 0.0f;  // degrees: the wheel's angle with this slice under the pointer
  SliceData sliceData;

  void Setup(const SliceData& data);
};

// What the wheel has paid this run, for the run report.
struct SpinTally {
  int freeSpins = 0;
  int premiumSpins = 0;
  std::vector<RewardData> prizes;  // as claimed (a doubled prize counts twice its slice)
};

class SpinDialog : public Dialog {
 public:
  enum class SpinState : std::int32_t { STAY = 0, SPIN = 1, SPIN_TARGET = 2 };

  static constexpr float kDegreesPerSecond = 500.0f;
  static constexpr float kSpinSeconds = 4.0f;
  static constexpr float kRewardDelay = 1.0f;
  static constexpr float kWheelStartDelay = 0.2f;
  static constexpr float kShuffleSeconds = 0.15f;
  static constexpr float kLandingDegrees = 1.0f;
  static constexpr float kShakeDegrees = 4.0f;

  SpinDialog() : Dialog(DialogType::Spin) {}

  kx::engine::Ref<kx::engine::GameObject> wheelTransform;
  float _speed = 1.0f;
  kx::engine::Ref<kx::ui::UIButton> spinButton;
  kx::engine::Ref<kx::anim::Animator> spinAnnimButton;
  kx::engine::Ref<kx::engine::GameObject> closeButton;
  std::vector<kx::engine::Ref<SpinSlice>> listSpins;
  SpinState _currentSpinState = SpinState::STAY;
  float _targetRotation = 0.0f;
  kx::engine::Ref<SpinSlice> finalSlice;
  std::vector<float> _listAngles;
  kx::engine::Ref<kx::anim::Animator> animPivot;  // state "Shake"
  std::vector<std::string> listTargetImg;         // pictures shuffled while the wheel turns
  kx::engine::Ref<kx::ui::UIImage> targetImg;
  kx::engine::RoutineHandle _routineTargetImg;
  std::function<void(const BonusData*)> callbackOnCancel;  // nothing sets it
  kx::engine::Ref<kx::engine::GameObject> ticketTips;
  kx::engine::Ref<kx::engine::GameObject> AdsIcon;
  kx::engine::Ref<kx::ui::UIText> spinButtonText;

  void PressSpin();
  void PressClose();
  void spin(bool isPremium);
  void rewardBasedProbability(bool isPremium);
  void calculateReward(bool isPremium) { rewardBasedProbability(isPremium); }
  void reward(SpinSlice& slice);
  void onCallbackReward();
  void updateSliceData();
  // The spin button's label and advert film, from the free spins the record holds now.
  void refreshSpinLabel();

  // The draw over `slices` for a uniform `r` in 1..100 and a fallback index: the first slice
  // whose running weight exceeds r, else the fallback. Answers the index.
  static std::size_t DrawSlice(const std::vector<SliceData>& slices, bool isPremium, float r,
                               std::size_t fallback);
  // `position` brought into 0..360 (+360 once if negative, -360 once if above 360).
  static float TargetAngle(float position);
  // The wheel's angle, 0..360.
  float WheelAngle() const;
  // One frame of the wheel's motion (the frame hook calls it with the frame's time).
  void StepWheel(float frameSeconds);
  // Whether a spin is under way, from the press until the reward dialog answers.
  bool IsBusy() const { return _busy; }

  const SpinTally& tally() const { return tally_; }

  void BindButtons() override;

 protected:
  void OnShown() override;
  void OnFrame() override;

 private:
  kx::engine::Routine randomizeTargetImage();
  void land();
  void payPrize(RewardType type, int amount);

  bool _busy = false;
  bool _prizeDue = false;      // landed; the prize waits for the reward dialog to be free
  bool _prizeOffered = false;  // offered; waiting for the player's answer
  bool _anglesFilled = false;
  SpinTally tally_;
  ButtonBinding spinBinding_, closeBinding_;
};

}  // namespace Kestrix
