// BannerText: a text that scrolls to the left without end; when it has fully left on the
// left it starts again at its anchored x of 0. Where it sits and what it says are authored.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

namespace Kestrix {

class BannerText : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIText> bannerText;
  float _speed = 200.0f;                  // reference units per second
  float _x = 0.0f;                        // the last anchored x read
  kx::engine::Ref<kx::ui::UIRect> _rect;  // the text's rectangle, taken when the banner starts

 protected:
  void OnStart() override;
  void OnFrame() override;
};

}  // namespace Kestrix
