/*
 * Runs a fold-out menu whose state is two flags: _isShow flips as soon as a toggle is accepted,
 * and _isAllowTouch is the lock that holds off further toggles while the list moves.
 * OnPressSettings and openEntry take the lock and start a routine; unfold releases it on its last
 * line, fold in the end callback of its second animation. Both routines move the scale and the
 * shade through the two setters that OnStart uses to apply the starting state at once.
 */
#include "features/more_button.h"

#include <algorithm>

#include "core/animation_helper.h"
#include "device/sounds.h"
#include "platform/log/log.h"
#include "ui/ui_manager.h"

namespace Kestrix {

void MoreButton::OnStart() {
  BindButtons();
  setListScale(_isShow ? 1.0f : 0.0f);
  setOverlayGrey(_isShow ? 0.5f : 1.0f);
  if (kx::engine::GameObject* o = overlay.get()) o->SetActive(_isShow);
}

void MoreButton::BindButtons() {
  more_.Bind(moreButton.get(), [this] { OnPressSettings(); });
  spin_.Bind(spinButton.get(), [this] { PressSpinButton(); });
  login_.Bind(dailyLoginButton.get(), [this] { PressDailyLoginButton(); });
  missions_.Bind(missionButton.get(), [this] { PressThreeDaysMissionButton(); });
  settings_.Bind(settingsButton.get(), [this] { PressSettingsButton(); });
  // The darkened screen folds the list, as the more button does.
  overlay_.Bind(overlayButton.get(), [this] {
    // The overlay may only fold: without this check a tap on it could unfold a closed list.
    if (_isShow) OnPressSettings();
  });
}

void MoreButton::OnPressSettings() {
  if (!_isAllowTouch) return;
  sound::Tap();
  _isAllowTouch = false;
  const bool wasShown = _isShow;
  _isShow = !_isShow;
  StartRoutine(wasShown ? fold() : unfold());
}

void MoreButton::PressSpinButton() { openEntry(DialogType::Spin); }

void MoreButton::PressDailyLoginButton() { openEntry(DialogType::Login); }

void MoreButton::PressThreeDaysMissionButton() { openEntry(DialogType::ThreeDaysMission); }

void MoreButton::PressSettingsButton() { openEntry(DialogType::Settings); }

void MoreButton::setListScale(float y) {
  if (kx::engine::GameObject* list = pivotList.get()) list->transform.localScale = {1.0f, y, 1.0f};
}

void MoreButton::setOverlayGrey(float rgb) {
  overlayGrey = rgb;
  // With kDarkness at 1.3, a grey of 0.5 gives an opacity of 0.5 x 1.3 = 0.65, and a grey of 1
  // gives 0, fully clear.
  if (kx::ui::UIImage* image = matOverlay.get())
    image->color = {0.0f, 0.0f, 0.0f, (1.0f - rgb) * kDarkness};
}

void MoreButton::openEntry(DialogType dialog) {
  sound::Tap();
  UIManager::Instance().ShowDialog(true, dialog);
  // The list folds away behind the dialog: closing it goes back to the bare floor, and the
  // player's next tap acts there instead of only folding the menu.
  if (_isShow && _isAllowTouch) {
    // Reached only when no animation runs. During one the dialog still opens, but the list is left
    // to finish, so fold and unfold never drive the scale together.
    _isAllowTouch = false;
    _isShow = false;
    StartRoutine(fold());
  }
}

kx::engine::Routine MoreButton::unfold() {
  if (kx::engine::GameObject* o = overlay.get()) o->SetActive(true);
  const float time = static_cast<float>(listButton.size()) * kStepSeconds;
  kx::engine::Ref<MoreButton> self(this);
  AnimationHelper::lerpMe(time, [self](float p) {
    if (MoreButton* m = self.get()) {
      m->setListScale(p);
      m->setOverlayGrey(1.0f - 0.5f * std::clamp(p, 0.0f, 1.0f));
    }
  });
  for (const auto& entry : listButton) {
    if (kx::anim::Animator* button = entry.get()) {
      kx::log::Info("Show " + button->gameObject().name());
      button->Play("ShowButton");
    }
    // Waits even for a missing button, so the loop lasts as long as the scale animation started
    // above it.
    co_await kx::engine::WaitSeconds{kStepSeconds};
  }
  _isAllowTouch = true;
}

kx::engine::Routine MoreButton::fold() {
  const float time = static_cast<float>(listButton.size()) * kStepSeconds;
  kx::engine::Ref<MoreButton> self(this);
  AnimationHelper::lerpMe(
      time,
      [self](float p) {
        if (MoreButton* m = self.get()) m->setOverlayGrey(0.5f + 0.5f * std::clamp(p, 0.0f, 1.0f));
      },
      [self] {
        if (MoreButton* m = self.get())
          if (kx::engine::GameObject* o = m->overlay.get()) o->SetActive(false);
      });
  for (auto it = listButton.rbegin(); it != listButton.rend(); ++it) {
    if (kx::anim::Animator* button = it->get()) {
      kx::log::Info("Hide " + button->gameObject().name());
      button->Play("HideButton");
    }
    co_await kx::engine::WaitSeconds{kStepSeconds};
  }
  // Starts only after the last button's wait, so folding locks the menu for twice the unfolding
  // time: 0.4 + 0.4 s with four buttons.
  AnimationHelper::lerpMe(
      time,
      [self](float p) {
        if (MoreButton* m = self.get()) m->setListScale(1.0f - p);
      },
      [self] {
        if (MoreButton* m = self.get()) m->_isAllowTouch = true;
      });
}

}  // namespace Kestrix
