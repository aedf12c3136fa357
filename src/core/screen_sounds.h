// ScreenSounds: the two sounds every screen makes (a button's "tap" before its action, the
// "popup" of a screen as it opens), for the screens that sit below the game's sounds
// (online/cross_promotion.h). device/audio_handler.h implements it; the screens above the
// sounds play them through device/sounds.h.
//
// PlayTap and PlayPopup find the scene's sounds (the first, inactive ones included) and ask
// them; a scene without an audio handler (a test fixture) plays nothing. Main thread, like
// the scene they search.
#pragma once

#include "platform/engine/engine.h"

namespace Kestrix {

class ScreenSounds {
 public:
  virtual ~ScreenSounds() = default;
  virtual void PlayTapSound() = 0;
  virtual void PlayPopupSound() = 0;
};

inline void PlayTap(const kx::engine::Engine& engine) {
  if (ScreenSounds* sounds = engine.FindObjectOfType<ScreenSounds>(true)) sounds->PlayTapSound();
}

inline void PlayPopup(const kx::engine::Engine& engine) {
  if (ScreenSounds* sounds = engine.FindObjectOfType<ScreenSounds>(true)) sounds->PlayPopupSound();
}

}  // namespace Kestrix
