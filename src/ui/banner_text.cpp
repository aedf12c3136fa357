/*
 * Moves the text left each frame and restarts it once it has travelled its own width.
 */
#include "ui/banner_text.h"

namespace Kestrix {

void BannerText::OnStart() {
  if (kx::ui::UIText* text = bannerText.get())
    _rect = text->gameObject().GetComponent<kx::ui::UIRect>();
}

void BannerText::OnFrame() {
  kx::ui::UIRect* rect = _rect.get();
  kx::ui::UIText* text = bannerText.get();
  if (!rect || !text) return;
  rect->anchoredPosition.x -= engine().time().deltaTime * _speed;
  _x = rect->anchoredPosition.x;
  // At 200 units per second, a text 300 wide restarts after about 1.5 seconds.
  if (_x <= -text->PreferredWidth()) rect->anchoredPosition.x = 0.0f;
}

}  // namespace Kestrix
