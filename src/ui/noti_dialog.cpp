/*
 * Brings both buttons, and the back key as a cancel, together in answer(), which reports the
 * choice to the opener.
 */
#include "ui/noti_dialog.h"

#include "device/sounds.h"

namespace Kestrix {

void NotificationDialog::Setup(const std::string& t, const std::string& c) {
  if (kx::ui::UIText* text = title.get()) text->text = t;
  if (kx::ui::UIText* text = content.get()) text->text = c;
}

void NotificationDialog::PressCancelButton() { answer(false); }
void NotificationDialog::PressWatchAdsButton() { answer(true); }

// The hide comes before the callback: an answer that shows this dialog again would otherwise have
// it closed straight away.
void NotificationDialog::answer(bool watchAds) {
  sound::Tap();
  Close();
  // Copied: the answer may open this dialog again and set a new callback.
  if (auto answerTo = callback) answerTo(watchAds);
}

void NotificationDialog::BindButtons() {
  watchAdsBinding_.Bind(watchAdsButton.get(), [this] { PressWatchAdsButton(); });
  cancelBinding_.Bind(cancelButton.get(), [this] { PressCancelButton(); });
}

void NotificationDialog::OnShown() { sound::Popup(); }

}  // namespace Kestrix
