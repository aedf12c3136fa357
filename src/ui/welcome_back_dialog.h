// WelcomeBackDialog: the sum the wallet earned while the player was away (welcome_back.h),
// offered once: COLLECT takes it, the advert button doubles it by watching a rewarded advert.
// Registered as DialogType::WelcomeBack.
//
// An opening: Offer(offer, answer) fills the texts, shows the advert button only when a
// rewarded advert is ready (watching must pay something), and shows the dialog. The answer
// comes once, with the cash to credit and whether it was doubled, as the dialog closes; the
// dialog grants nothing itself. The back key collects the plain sum (nothing is lost by
// leaving). An advert closed before its end answers nothing and the offer stays.
#pragma once

#include <functional>
#include <string>

#include "core/button_binding.h"
#include "data/welcome_back.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"
#include "ui/dialog.h"

namespace Kestrix {

// "2 h 05 min", "45 min", "under a minute": how long the player was away, as the dialog says it.
std::string AwayText(double seconds);

class WelcomeBackDialog : public Dialog {
 public:
  using GameObjectRef = kx::engine::Ref<kx::engine::GameObject>;
  using TextRef = kx::engine::Ref<kx::ui::UIText>;
  using Answer = std::function<void(float cash, bool doubled)>;

  WelcomeBackDialog() : Dialog(DialogType::WelcomeBack) {}

  TextRef awayText;       // "Your wallet kept throwing notes for 2 h 05 min"
  TextRef amountText;     // "$12.50K"
  TextRef doubleCaption;  // the advert button's caption: "x2  $25K"
  GameObjectRef collectButton, doubleButton;

  void Offer(const WelcomeBackOffer& offer, Answer answer);
  const WelcomeBackOffer& OfferOnScreen() const { return offer_; }

  void PressCollect();
  void PressDouble();
  void PressBack() override { PressCollect(); }
  void BindButtons() override;

 private:
  void answer(float cash, bool doubled);

  WelcomeBackOffer offer_;
  Answer answer_;
  bool advertPending_ = false;  // a watched advert's double is on its way
  ButtonBinding collectBinding_, doubleBinding_;
};

}  // namespace Kestrix
