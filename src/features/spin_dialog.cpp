/*
 * Runs a prize wheel whose outcome is drawn before it turns: spin picks finalSlice, and the
 * animation only brings the wheel to it. The state goes from STAY to SPIN, where the speed follows
 * a timed curve, then to SPIN_TARGET, where the wheel creeps up to the slice's angle, and back to
 * STAY in land. After a delay _prizeDue lets OnFrame offer the prize once the reward dialog is
 * free, and payPrize credits it. _busy stays set from spin to onCallbackReward, holding off a
 * second spin and the close button meanwhile.
 */
#include "features/spin_dialog.h"

#include <cmath>

#include <fmt/format.h>

#include "core/animation_helper.h"
#include "data/configuration.h"
#include "data/load_save_data.h"
#include "device/sounds.h"
#include "features/mission_tracker.h"
#include "floor/kestrix_manager.h"
#include "online/analytics_manager.h"
#include "platform/device/random.h"
#include "platform/log/log.h"
#include "store/ads_manager.h"
#include "ui/reward_dialog.h"

namespace Kestrix {

namespace {

float Wrap360(float degrees) {
  // fmod keeps the sign of its input, so a negative result needs one more turn: -30 gives 330,
  // while 725 gives 5.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a;
}

// The shorter way round between two angles, in degrees (0..180).
float AngleGap(float a, float b) {
  // Plain subtraction puts 350 and 10 a full 340 apart; the way round through 0 is 20, which is
  // what comes back.
  const float d = std::fabs(Wrap360(a) - Wrap360(b));
  return d > 180.0f ? 360.0f - d : d;
}

const std::string& SpriteOf(RewardType type) {
  // Static, so the reference returned when there is no configuration outlives the call.
  static const std::string none;
  const Configuration* config = Configuration::instance();
  return config ? config->GetSpriteSpinReward(type) : none;
}

}  // namespace

void SpinSlice::Setup(const SliceData& data) {
  // updateSliceData passes a slice its own sliceData to redraw it, so this must stay harmless as a
  // self-assignment.
  sliceData = data;
  if (kx::ui::UIText* text = num.get()) text->text = std::to_string(data.numVal);
  if (kx::ui::UIImage* image = currencyImage.get()) image->sprite = SpriteOf(data.currency);
}

// --- opening -----------------------------------------------------------------------------

void SpinDialog::OnShown() {
  BindButtons();
  if (!_anglesFilled && _listAngles.empty())
    _listAngles = {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f, 360.0f};
  _anglesFilled = true;
  sound::Popup();
  const std::vector<SliceData> table = LoadSaveData::GetSpinData();
  if (table.size() < listSpins.size())
    kx::log::Error(
        fmt::format("spin.json has {} slices; the wheel shows {}", table.size(), listSpins.size()));
  // Bounded by the shorter of the two lists, so wheel slices beyond the table keep the data they
  // had.
  for (std::size_t i = 0; i < listSpins.size() && i < table.size(); ++i) {
    if (SpinSlice* slice = listSpins[i].get()) {
      slice->manager = this;
      slice->Setup(table[i]);
    }
  }
  updateSliceData();
}

void SpinDialog::updateSliceData() {
  if (kx::engine::GameObject* tips = ticketTips.get()) tips->SetActive(false);
  for (const auto& entry : listSpins)
    if (SpinSlice* slice = entry.get()) slice->Setup(slice->sliceData);
  const bool free = KestrixManager::Instance().playerData.spinFree > 0;
  if (kx::ui::UIText* label = spinButtonText.get()) label->text = free ? "FREE SPIN" : "SPIN";
  if (kx::engine::GameObject* icon = AdsIcon.get()) icon->SetActive(!free);
}

// --- buttons -----------------------------------------------------------------------------

void SpinDialog::PressSpin() {
  // The greyed button ignores taps; this also holds a handler called while a spin runs.
  if (_busy) return;
  // The ledger's answer picks the branch: on true the wheel turns without an advert and draws by
  // the free probabilities; on false the advert path below follows.
  if (KestrixManager::Instance().ledger().UseFreeSpin()) {
    KestrixManager::Instance().UseFreeSpin();
    spin(false);
    return;
  }
  auto& ads = VantorGamePackage::AdsManager::Instance();
  if (!ads.IsRewardVideoLoaded()) {
    KestrixManager::Instance().ShowAdsNotAvailableDialog();
    return;
  }
  // The advert covers the screen while it plays, and one closed early answers nothing at all:
  // the wheel stays free, and only a watched advert spins it.
  kx::engine::Ref<SpinDialog> self(this);
  ads.ShowRewardVideo([self](bool rewarded) {
    SpinDialog* dialog = self.get();
    // _busy is tested again because the answer comes later, when another spin may be running;
    // starting over would replace finalSlice before its prize is paid.
    if (dialog && rewarded && !dialog->_busy) dialog->spin(true);
  });
}

void SpinDialog::PressClose() {
  sound::Tap();
  if (_busy) return;  // the close button is hidden while a spin runs
  if (callbackOnCancel) callbackOnCancel(nullptr);
  Close();
}

void SpinDialog::BindButtons() {
  spinBinding_.Bind(spinButton.get(), [this] { PressSpin(); });
  closeBinding_.BindObject(closeButton.get(), [this] { PressClose(); });
}

// --- the spin ----------------------------------------------------------------------------

void SpinDialog::spin(bool isPremium) {
  sound::Tap();
  if (AudioHandler* audio = AudioHandler::instance.get()) {
    const AudioSettings& s = audio->audioSettings;
    audio->Play(s.wheelStart, kWheelStartDelay, false, [] {
      if (AudioHandler* a = AudioHandler::instance.get()) a->Play(a->audioSettings.wheelEnd);
    });
  }
  VantorGamePackage::AnalyticsManager::Instance().TrackEvent(
      "Spin", {{"isPremium", isPremium ? "YES" : "NO"}});
  if (isActiveAndEnabled()) _routineTargetImg = StartRoutine(randomizeTargetImage());
  // Fixes the result now; when the speed curve ends, finalSlice gives the angle to stop at.
  rewardBasedProbability(isPremium);
  _busy = true;
  if (isPremium)
    ++tally_.premiumSpins;
  else
    ++tally_.freeSpins;
  MissionTracker::NotifySpin();

  if (kx::engine::GameObject* close = closeButton.get()) close->SetActive(false);
  if (kx::ui::UIButton* button = spinButton.get()) button->interactable = false;
  if (kx::anim::Animator* anim = spinAnnimButton.get()) anim->SetEnabled(false);
  _currentSpinState = SpinState::SPIN;

  kx::engine::Ref<SpinDialog> self(this);
  AnimationHelper::lerpMe(
      kSpinSeconds,
      [self](float f) {
        if (SpinDialog* d = self.get()) {
          // f is the share of kSpinSeconds that has passed. The first tenth speeds up from 0 to 3
          // (f = 0.05 gives 1.5). The rest slows in a straight line: f = 0.55 gives about 1.65 and
          // f = 1 about 0.3, the speed the final approach starts from.
          if (f < 0.1f)
            d->_speed = 3.0f * std::max(0.0f, std::min(10.0f * f, 1.0f));
          else
            d->_speed = 3.0f - 2.7f * std::max(0.0f, std::min((f - 0.1f) * 1.11f, 1.0f));
        }
      },
      [self] {
        SpinDialog* d = self.get();
        if (!d) return;
        if (AudioHandler* audio = AudioHandler::instance.get())
          audio->StopSound(audio->audioSettings.wheelStart);
        // Set before the state changes, because StepWheel compares against it as soon as it sees
        // SPIN_TARGET.
        d->_targetRotation = d->finalSlice ? TargetAngle(d->finalSlice->position) : 0.0f;
        d->_currentSpinState = SpinState::SPIN_TARGET;
      });
}

// Adds up the probabilities in order and returns the first index whose running sum exceeds r. With
// 30, 20 and 50, r = 42 is past 30 but under 50, so index 1 comes back; r = 30 gives 1 too, as the
// test is strict. If r is not below the total, or there are no slices, the fallback is returned
// unchecked.
std::size_t SpinDialog::DrawSlice(const std::vector<SliceData>& slices, bool isPremium, float r,
                                  std::size_t fallback) {
  float sum = 0.0f;
  for (std::size_t i = 0; i < slices.size(); ++i) {
    sum += isPremium ? slices[i].probabilityPremium : slices[i].probabilityFree;
    if (r < sum) return i;
  }
  return fallback;
}

// Makes the same walk as DrawSlice, but over the wheel's live slices, and keeps the slice itself
// in finalSlice.
void SpinDialog::rewardBasedProbability(bool isPremium) {
  if (listSpins.empty()) return;
  kx::device::Random& random = kx::device::GameRandom();
  const float r = random.Range(1.0f, 100.0f);
  const auto fallback =
      static_cast<std::size_t>(random.Range(0, static_cast<int>(listSpins.size())));
  float sum = 0.0f;
  // An even pick over all slices, stored before the walk so that a result stands even when the
  // probabilities add up to r or less; a hit below overwrites it.
  finalSlice = listSpins[fallback];
  for (const auto& entry : listSpins) {
    SpinSlice* slice = entry.get();
    // A missing slice adds nothing to the sum: the ranges of later slices move down, and what is
    // left at the top goes to the fallback.
    if (!slice) continue;
    sum += isPremium ? slice->sliceData.probabilityPremium : slice->sliceData.probabilityFree;
    if (r < sum) {
      finalSlice = entry;
      kx::log::Info(fmt::format("Probability {}", r));
      kx::log::Info(fmt::format("Found! {} {} | portion = {}", slice->sliceData.numVal,
                                RewardTypeName(slice->sliceData.currency), slice->position));
      break;
    }
  }
}

// Corrects by one turn at most, so position should lie between -360 and 720: -45 becomes 315.
// Exactly 360 passes unchanged, which StepWheel allows for when landing.
float SpinDialog::TargetAngle(float position) {
  if (position < 0.0f) position += 360.0f;
  if (position > 360.0f) position -= 360.0f;
  return position;
}

float SpinDialog::WheelAngle() const {
  const kx::engine::GameObject* wheel = wheelTransform.get();
  return wheel ? Wrap360(wheel->transform.localEulerAngles.z) : 0.0f;
}

// Turns the wheel by one frame. During SPIN the speed comes from the curve started in spin; during
// SPIN_TARGET this method lowers it itself.
void SpinDialog::StepWheel(float frameSeconds) {
  if (_currentSpinState == SpinState::STAY) return;
  kx::engine::GameObject* wheel = wheelTransform.get();
  if (!wheel) return;
  float& z = wheel->transform.localEulerAngles.z;
  // z refers to the wheel's own transform, so this assignment is what turns it. Wrapping keeps it
  // comparable with _listAngles, whose list holds both 0 and 360 because the test below is a plain
  // difference: 359.9 is near 360 but not near 0.
  z = Wrap360(z + frameSeconds * _speed * kDegreesPerSecond);
  for (const float a : _listAngles) {
    if (std::fabs(z - a) < kShakeDegrees) {
      if (kx::anim::Animator* pointer = animPivot.get()) pointer->Play("Shake");
      break;  // one restart a frame is all the pointer shows
    }
  }
  if (_currentSpinState != SpinState::SPIN_TARGET) return;
  // AngleGap lets a target near 0 be met from just below 360. A frame that steps over the window
  // leaves the wheel turning until the slice comes round again.
  if (AngleGap(z, _targetRotation) < kLandingDegrees) {
    z = _targetRotation >= 360.0f ? 0.0f : _targetRotation;  // stands exactly on the slice
    land();
  }
  // Loses 0.1 a second: from about 0.3 it reaches 0.05 after some 2.5 s, and that floor keeps the
  // wheel moving until it meets the target.
  _speed = std::clamp(_speed - 0.1f * frameSeconds, 0.05f, 1.0f);
}

void SpinDialog::land() {
  _currentSpinState = SpinState::STAY;
  if (_routineTargetImg) {
    // The shuffle has to stop before the won picture is set, or its next turn would cover it with
    // a random one.
    StopRoutine(_routineTargetImg);
    if (kx::ui::UIImage* image = targetImg.get(); image && finalSlice)
      image->sprite = SpriteOf(finalSlice->sliceData.currency);
  }
  kx::engine::Ref<SpinDialog> self(this);
  AnimationHelper::playAfterDelay(*this, kRewardDelay, [self] {
    // Only raises a flag; OnFrame makes the offer, since the reward dialog may be in use at this
    // moment.
    if (SpinDialog* d = self.get()) d->_prizeDue = true;
  });
}

void SpinDialog::OnFrame() {
  StepWheel(engine().time().deltaTime);
  if (!_prizeDue && !_prizeOffered) return;
  const ViewBase* rewardRoot = UIManager::Instance().GetDialog(DialogType::Reward);
  const bool rewardFree = !rewardRoot || !rewardRoot->gameObject().activeSelf();
  // Offered, yet the dialog went away without our answer: another opener had taken it.
  if (_prizeOffered && rewardFree) _prizeDue = true;
  if (_prizeDue && rewardFree && finalSlice) {
    // Lowered before the offer, so the next frame does not offer the same prize again.
    _prizeDue = false;
    reward(*finalSlice);
  }
}

kx::engine::Routine SpinDialog::randomizeTargetImage() {
  if (kx::ui::UIImage* image = targetImg.get(); image && !listTargetImg.empty()) {
    const auto i = static_cast<std::size_t>(
        kx::device::GameRandom().Range(0, static_cast<int>(listTargetImg.size())));
    image->sprite = listTargetImg[i];
  }
  co_await kx::engine::WaitSeconds{kShuffleSeconds};
  // Each picture gets a new routine, and its handle replaces the old one, so land can stop
  // whichever is waiting.
  _routineTargetImg = StartRoutine(randomizeTargetImage());
}

// --- the prize ---------------------------------------------------------------------------

void SpinDialog::reward(SpinSlice& slice) {
  const RewardType type = slice.sliceData.currency;
  const int n = slice.sliceData.numVal;
  VantorGamePackage::AnalyticsManager::Instance().TrackEvent("Spin_" + RewardTypeName(type));
  UIManager& ui = UIManager::Instance();
  if (auto* dialog = ui.GetDialogComponent<RewardDialog>(DialogType::Reward)) {
    switch (type) {
      case RewardType::ROBOT:
      case RewardType::GOLD_TIME:
        dialog->SetBooster(type == RewardType::ROBOT, n);
        dialog->Setup(RewardDialogType::BOOSTER);
        break;
      case RewardType::MONEY:
        dialog->SetCounterMachine(n);
        dialog->Setup(RewardDialogType::COUNTER_MACHINE);
        break;
      case RewardType::RUBY:
        dialog->SetRuby(n);
        dialog->Setup(RewardDialogType::RUBY);
        break;
    }
    if (kx::engine::GameObject* b = dialog->doubleButton.get()) b->SetActive(true);
    if (kx::engine::GameObject* b = dialog->claimButton.get()) b->SetActive(true);
    kx::engine::Ref<SpinDialog> self(this);
    // The type is copied in, and the amount paid is the k the dialog hands back, not n.
    dialog->callback = [self, type](int k) {
      if (SpinDialog* d = self.get()) d->payPrize(type, k);
    };
    _prizeOffered = true;
  } else {
    // No dialog to offer the prize in: the spin pays it plainly rather than losing it.
    payPrize(type, n);
  }
  ui.ShowDialog(true, DialogType::Reward);
}

void SpinDialog::payPrize(RewardType type, int amount) {
  // Lowered first: while it is up, OnFrame takes a closed reward dialog for an unanswered offer
  // and makes it again.
  _prizeOffered = false;
  RecordLedger& ledger = KestrixManager::Instance().ledger();
  if (amount > 0) {
    ledger.GrantPrize({amount, type});
    tally_.prizes.push_back({amount, type});
  } else {
    ledger.SaveNow();  // a prize of nothing still ends the spin with a save, as it always did
  }
  onCallbackReward();
}

// Ends each paid spin by undoing what spin switched off; clearing _busy is what lets PressSpin and
// PressClose act again.
void SpinDialog::onCallbackReward() {
  _busy = false;
  if (kx::engine::GameObject* close = closeButton.get()) close->SetActive(true);
  if (kx::ui::UIButton* button = spinButton.get()) button->interactable = true;
  if (kx::anim::Animator* anim = spinAnnimButton.get()) anim->SetEnabled(true);
}

}  // namespace Kestrix
