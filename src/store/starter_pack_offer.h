// StarterPackDialog: the starter-pack offer, registered as DialogType::StarterPackOffer. The
// reward dialog's plain claim opens it (after an interstitial, when one is shown).
//
// Each showing hides the close button; while shown, `counter` runs on the frame time and the
// close button appears whenever it reaches `delayShowClose` (the counter then starts again
// from 0). The counter is not reset by a new showing, so on a later showing the button can
// appear sooner. The packs on the offer are authored cards of their own.
#pragma once

#include "core/button_binding.h"
#include "platform/engine/engine.h"
#include "ui/dialog.h"

namespace Kestrix {

class StarterPackDialog : public Dialog {
 public:
  StarterPackDialog() : Dialog(DialogType::StarterPackOffer) {}

  kx::engine::Ref<kx::engine::GameObject> goCloseButton;  // carries the close button
  float delayShowClose = 1.0f;  // seconds shown before the close button appears
  float counter = 0.0f;         // seconds
  bool isShowing = false;

  // The close button: "tap", then the dialog hides.
  void PresClose();

  void BindButtons() override;

 protected:
  void OnShown() override;
  void OnHidden() override { isShowing = false; }
  void OnFrame() override;

 private:
  ButtonBinding closeBinding_;
};

}  // namespace Kestrix
