/*
 * Keeps a popup's amount and ties its life to its animation. UpdateText sets the amount and starts
 * the flight, AddAmount rewrites the text on the way, and the end event destroys the object.
 */
#include "ui/plus_money.h"

#include "data/number_format.h"
#include "platform/log/log.h"

namespace Kestrix {

void PLusMoney::writeAmount() {
  if (kx::render::TextMesh* text = textPlus.get()) {
    text->text.assign("+$");
    char digits[kMaxNumberText];
    // The returned length bounds the append, so no terminating zero is needed.
    text->text.append(digits, WriteGeneral(digits, _amount));
  }
}

void PLusMoney::AddAmount(float more) {
  _amount += more;
  writeAmount();
}

void PLusMoney::UpdateText(float amount, bool isGold) {
  _amount = amount;
  _isGold = isGold;
  writeAmount();
  if (kx::render::TextMesh* text = textPlusGold.get()) text->text = "x10";

  kx::anim::Animator* animator = anim.get();
  if (!animator) {
    // Without its animation the popup would stay on the floor for the rest of the run.
    kx::log::Error("PLusMoney: no animator; the popup is removed at once");
    OnEndAnim();
    return;
  }
  // Registered once, so a repeated UpdateText doesn't stack up listeners.
  if (endListener_ == 0) {
    endListener_ = animator->AddEndListener([this](std::string_view state) {
      if (state == "Fly" || state == "FlyGold") OnEndAnim();
    });
  }
  animator->Play(isGold ? "FlyGold" : "Fly");
}

void PLusMoney::OnEndAnim() {
  if (!gameObject().IsDestroying()) engine().Destroy(gameObject());
}

// The listener captures this, so it must leave the animator before the popup is gone.
void PLusMoney::OnDestroy() {
  if (kx::anim::Animator* animator = anim.get(); animator && endListener_ != 0)
    animator->RemoveListener(endListener_);
  endListener_ = 0;
}

}  // namespace Kestrix
