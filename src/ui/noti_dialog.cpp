#include "ui/noti_dialog.h"

#include "device/sounds.h"
#include "platform/ui/rect.h"

namespace Kestrix {

void NotificationDialog::Setup(const std::string& t, const std::string& c, bool advertPays) {
  if (kx::ui::UIText* text = title.get()) text->text = t;
  if (kx::ui::UIText* text = content.get()) text->text = c;
  _advertPays = advertPays;
  placeButtons();
}

void NotificationDialog::placeButtons() {
  kx::ui::UIButton* watch = watchAdsButton.get();
  if (watch) watch->gameObject().SetActive(_advertPays);
  kx::ui::UIButton* cancel = cancelButton.get();
  if (!cancel) return;
  auto* rect = cancel->gameObject().GetComponent<kx::ui::UIRect>();
  if (!rect) return;
  // Alone, OK stands in the middle; beside the advert button it mirrors it.
  const auto* watchRect = watch ? watch->gameObject().GetComponent<kx::ui::UIRect>() : nullptr;
  rect->anchoredPosition.x = _advertPays && watchRect ? -watchRect->anchoredPosition.x : 0.0f;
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

void NotificationDialog::OnShown() {
  placeButtons();
  sound::Popup();
}

}  // namespace Kestrix
