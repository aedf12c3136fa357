// MoreButton: the main screen's "more" toggle. Pressed, it unfolds a row of feature
// buttons (lucky wheel, daily login, missions, settings) one after another while an overlay
// darkens the screen behind them; pressed again, it folds them up in reverse order and the
// overlay lightens away. With n buttons and kStepSeconds between them:
//   unfold: overlay shown; over n x 0.1 s the list's height scale goes 0 -> 1 and the overlay
//           white -> mid-grey; buttons play "ShowButton" 0.1 s apart; then it takes presses.
//   fold:   over n x 0.1 s the overlay goes back to white, then hides; buttons play
//           "HideButton" last to first, 0.1 s apart; then over n x 0.1 s the list's height
//           scale goes 1 -> 0, and only then it takes presses again.
// A press while either runs is ignored. The list buttons open their dialogs and fold the list
// behind them, so closing the dialog leaves the bare floor; the settings entry opens the
// settings dialog. Tapping the overlay folds.
//
// The overlay's shade: `overlayGrey` runs from 1 (white, nothing darkened) to 0.5 (mid-grey)
// as a multiplying overlay would; the UI blends by alpha, so the overlay picture is drawn
// black with an opacity of (1 - overlayGrey) x kDarkness.
#pragma once

#include <vector>

#include "core/button_binding.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/material.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "ui/ui_manager.h"

namespace Kestrix {

class MoreButton : public kx::engine::Component {
 public:
  static constexpr float kStepSeconds = 0.1f;
  static constexpr float kDarkness = 1.3f;

  kx::engine::Ref<kx::engine::GameObject> overlay;
  kx::engine::Ref<kx::ui::UIImage> matOverlay;  // the overlay's picture; its colour is animated
  kx::engine::Ref<kx::engine::GameObject> pivotList;
  std::vector<kx::engine::Ref<kx::anim::Animator>> listButton;  // "ShowButton", "HideButton"
  bool _isShow = false;
  bool _isAllowTouch = true;
  float overlayGrey = 1.0f;  // see above

  // The buttons, bound when the menu starts.
  kx::engine::Ref<kx::ui::UIButton> moreButton, spinButton, dailyLoginButton, missionButton,
      settingsButton, overlayButton;

  void OnPressSettings();
  void PressSpinButton();
  void PressDailyLoginButton();
  void PressThreeDaysMissionButton();
  void PressSettingsButton();

  void BindButtons();

 protected:
  void OnStart() override;

 private:
  void openEntry(DialogType dialog);
  kx::engine::Routine unfold();
  kx::engine::Routine fold();
  void setListScale(float y);
  void setOverlayGrey(float rgb);

  ButtonBinding more_, spin_, login_, missions_, settings_, overlay_;
};

}  // namespace Kestrix
