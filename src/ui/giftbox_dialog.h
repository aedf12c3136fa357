// GiftBoxDialog: the staged opening of a present. Registered as DialogType::Giftbox.
//
// Each showing: the backdrop fades in, the box slides in ("SlideIn", 1 s) and settles
// ("Ready", 0.5 s), then the claim button appears. Claim: the box opens with confetti, the
// rewards of `listRewardData` with a count above 0 pop out one every 0.5 s, every entry is
// credited to the player record (the game manager's), `onCredited` runs (when set), the
// record is saved locally, and 1 s later the dialog answers `callback` with the list and
// hides. `onCredited` is for a record change that belongs with the rewards (the milestone
// moving on): made in the same frame and saved in the same write, a crash can neither pay the
// box twice nor keep its rewards without its milestone. Openers do not credit the
// rewards again. The claim button stays hidden from the claim to the close, so a box opens
// once per showing.
//
// Openers: the milestone gift box (game manager) and the daily-login rewards.
//   auto* box = UIManager::Instance().GetDialogComponent<GiftBoxDialog>(DialogType::Giftbox);
//   box->Setup(rewards);
//   box->callback = [](const std::vector<RewardData>& list) { ... };
//   UIManager::Instance().ShowDialog(true, DialogType::Giftbox);
#pragma once

#include <functional>
#include <vector>

#include "core/button_binding.h"
#include "data/game_records.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "ui/dialog.h"

namespace Kestrix {

class GiftBoxDialog : public Dialog {
 public:
  static constexpr float kBackdropFadeSeconds = 0.5f;
  static constexpr float kBackdropOpacity = 0.8f;
  static constexpr float kSlideInSeconds = 1.0f;
  static constexpr float kReadySeconds = 0.5f;
  static constexpr float kOpenSeconds = 0.5f;
  static constexpr float kItemSeconds = 0.5f;
  static constexpr float kCloseSeconds = 1.0f;

  GiftBoxDialog() : Dialog(DialogType::Giftbox) {}

  kx::engine::Ref<kx::ui::UIImage> bg;               // the backdrop; only its opacity is animated
  kx::engine::Ref<kx::anim::Animator> giftBox;       // states "SlideIn", "Ready", "Open"
  kx::engine::Ref<kx::engine::GameObject> claimBtn;  // carries the claim button
  kx::engine::Prefab itemRewardTemplate;             // one reward item (carries an ItemGiftBox)
  kx::engine::Ref<kx::engine::GameObject> itemRewardPivot;  // parent of the shown items
  std::vector<RewardData> listRewardData;                   // the rewards in this box
  std::function<void(const std::vector<RewardData>&)> callback;
  std::function<void()> onCredited;  // see above; cleared by Setup
  std::vector<kx::engine::Ref<kx::render::ParticleSystem>> confetti;
  bool _isMilestone = false;  // set by openers; not read

  // Hands the box its rewards (and marks it as no milestone box).
  void Setup(std::vector<RewardData> list) {
    listRewardData = std::move(list);
    _isMilestone = false;
    onCredited = nullptr;
  }
  void SetMilestone() { _isMilestone = true; }
  void PressClaimButton();

  void BindButtons() override;
  // The milestone's boxes must be collected (the floor waits for them): the back key leaves
  // the dialog open.
  void PressBack() override {}

 protected:
  void OnShown() override;

 private:
  kx::engine::Routine openingRoutine();
  kx::engine::Routine rewardRoutine();
  void playBox(std::string_view state);

  ButtonBinding claimBinding_;
};

// The short name the dialog table uses for this dialog.
using GiftboxDialog = GiftBoxDialog;

}  // namespace Kestrix
