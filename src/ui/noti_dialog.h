// NotificationDialog: a title, a message and two buttons (watch an advert / cancel); it
// answers which one was pressed. Registered as DialogType::Noti.
//
//   if (auto* noti =
//   UIManager::Instance().GetDialogComponent<NotificationDialog>(DialogType::Noti))
//     noti->Setup("ALERT", "Rewarded video is not available now. Please try again later!");
//   UIManager::Instance().ShowDialog(true, DialogType::Noti);
//
// The advert button shows only for an opening that offers something for watching (Setup with
// `advertPays`); every other notice has its OK button alone, in the middle.
//
// `callback` is set only by openers that want the answer and is never cleared: an opening
// that sets none answers the callback an earlier opener left. Each press plays "tap", hides
// the dialog, then answers (true for the advert button, false for cancel). Showing the dialog
// plays "popup".
#pragma once

#include <functional>
#include <string>

#include "core/button_binding.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/dialog.h"

namespace Kestrix {

class NotificationDialog : public Dialog {
 public:
  NotificationDialog() : Dialog(DialogType::Noti) {}

  kx::engine::Ref<kx::ui::UIText> title;
  kx::engine::Ref<kx::ui::UIText> content;
  std::function<void(bool)> callback;                // true: the advert button; false: cancel
  kx::engine::Ref<kx::ui::UIButton> watchAdsButton;  // bound to PressWatchAdsButton
  kx::engine::Ref<kx::ui::UIButton> cancelButton;    // bound to PressCancelButton

  // Fills the notice; `advertPays` shows the advert button (watching earns what the message
  // says), else the notice offers OK alone.
  void Setup(const std::string& t, const std::string& c, bool advertPays = false);
  bool OffersAdvert() const { return _advertPays; }
  void PressCancelButton();
  void PressWatchAdsButton();

  void BindButtons() override;
  void PressBack() override { PressCancelButton(); }

 protected:
  void OnShown() override;

 private:
  void answer(bool watchAds);
  void placeButtons();

  bool _advertPays = false;
  ButtonBinding watchAdsBinding_;
  ButtonBinding cancelBinding_;
};

// The short name the dialog table uses for this dialog.
using NotiDialog = NotificationDialog;

}  // namespace Kestrix
