// The screens' sounds, named by their entry in the authored sound list. A scene without an
// audio handler (a small test fixture) plays nothing.
#pragma once

#include "device/audio_handler.h"

namespace Kestrix::ui_sound {

using Entry = AudioContent AudioSettings::*;

// A pooled voice: no delay, not looped (buttons' "tap", dialogs' "popup").
inline void Play(Entry entry) {
  if (AudioHandler* audio = AudioHandler::instance.get()) audio->Play(audio->audioSettings.*entry);
}

inline void OneShot(Entry entry) {
  if (AudioHandler* audio = AudioHandler::instance.get())
    audio->PLayOneShot(audio->audioSettings.*entry);
}

inline void Tap() { Play(&AudioSettings::tap); }
inline void Popup() { Play(&AudioSettings::popup); }

}  // namespace Kestrix::ui_sound
