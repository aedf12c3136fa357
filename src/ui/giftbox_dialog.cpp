#include "ui/giftbox_dialog.h"

#include <algorithm>
#include <string>

#include "core/animation_helper.h"
#include "data/configuration.h"
#include "data/player_data.h"
#include "device/sounds.h"
#include "floor/kestrix_manager.h"
#include "ui/item_gift_box.h"

namespace Kestrix {

void GiftBoxDialog::OnShown() {
  StartRoutine(openingRoutine());
  // The previous opening's items go (at the end of this frame, long before new ones appear).
  if (kx::engine::GameObject* pivot = itemRewardPivot.get()) {
    // The child list is copied before the loop, so the walk doesn't depend on what Destroy does to
    // the pivot's own list.
    const std::vector<kx::engine::GameObject*> old = pivot->children();
    for (kx::engine::GameObject* child : old) engine().Destroy(*child);
  }
  sound::Popup();
}

void GiftBoxDialog::playBox(std::string_view state) {
  if (kx::anim::Animator* box = giftBox.get()) box->Play(state);
}

kx::engine::Routine GiftBoxDialog::openingRoutine() {
  if (kx::engine::GameObject* claim = claimBtn.get()) claim->SetActive(false);
  if (kx::ui::UIImage* backdrop = bg.get()) {
    backdrop->SetAlpha(0.0f);
    kx::engine::Ref<kx::ui::UIImage> fading(backdrop);
    AnimationHelper::lerpMe(this, kBackdropFadeSeconds, AnimationHelper::Instance().easeInEaseOut,
                            [fading](float v) {
                              if (kx::ui::UIImage* image = fading.get())
                                image->SetAlpha(kBackdropOpacity * std::clamp(v, 0.0f, 1.0f));
                            },
                            {});
  }
  sound::Play(&AudioSettings::slide);
  playBox("SlideIn");
  co_await kx::engine::WaitSeconds{kSlideInSeconds};
  playBox("Ready");
  co_await kx::engine::WaitSeconds{kReadySeconds};
  if (kx::engine::GameObject* claim = claimBtn.get()) claim->SetActive(true);
}

void GiftBoxDialog::PressClaimButton() {
  sound::Tap();
  StartRoutine(rewardRoutine());
}

void GiftBoxDialog::BindButtons() {
  claimBinding_.BindObject(claimBtn.get(), [this] { PressClaimButton(); });
}

kx::engine::Routine GiftBoxDialog::rewardRoutine() {
  if (kx::engine::GameObject* claim = claimBtn.get()) claim->SetActive(false);
  playBox("Open");
  sound::Play(&AudioSettings::confetti);
  for (const auto& system : confetti)
    if (kx::render::ParticleSystem* s = system.get()) s->Play();
  co_await kx::engine::WaitSeconds{kOpenSeconds};

  // By index and by copy: an opener may replace the list while the items pop out.
  for (std::size_t i = 0; i < listRewardData.size(); ++i) {
    const RewardData reward = listRewardData[i];
    if (reward.rewardNum <= 0) continue;
    sound::OneShot(&AudioSettings::earnBooster);
    if (itemRewardTemplate) {
      kx::engine::GameObject* pivot = itemRewardPivot.get();
      kx::engine::GameObject& item = engine().Instantiate(
          itemRewardTemplate, pivot, pivot ? pivot->transform.position() : kx::engine::Vec3(0.0f));
      if (auto* giftItem = item.GetComponentInChildren<ItemGiftBox>(true)) {
        const Configuration* config = Configuration::instance();
        giftItem->Setup(RewardItemText(reward.rewardType, reward.rewardNum),
                        config ? config->GetSpriteSpinReward(reward.rewardType) : std::string());
      }
    }
    co_await kx::engine::WaitSeconds{kItemSeconds};
  }

  {
    // The rewards and what the opener records with them (a day claimed, a milestone passed)
    // reach the disk in one save.
    RecordLedger& ledger = KestrixManager::Instance().ledger();
    const RecordLedger::Step step = ledger.OneStep();
    ledger.GrantPrizes(listRewardData);
    if (auto credited = onCredited) credited();
  }

  co_await kx::engine::WaitSeconds{kCloseSeconds};
  // Copied: the answer may reopen the box with a new list and callback.
  if (auto answerTo = callback) {
    const std::vector<RewardData> answered = listRewardData;
    answerTo(answered);
  }
  Close();
}

}  // namespace Kestrix
