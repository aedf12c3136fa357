// The game's sounds, named by their entry in the authored sound list, for the floor and the
// screens alike. A scene without an audio handler (a test fixture) plays nothing.
#pragma once

#include "device/audio_handler.h"

namespace Kestrix::sound {

using Entry = AudioContent AudioSettings::*;

// The entry's pooled voice after `delay` seconds (a button's "tap", a dialog's "popup", a
// looped machine hum).
inline void Play(Entry entry, float delay = 0.0f, bool loop = false) {
  if (AudioHandler* audio = AudioHandler::instance.get())
    audio->Play(audio->audioSettings.*entry, delay, loop);
}

// A voice of its own, so repeats overlap (notes landing one after another).
inline void OneShot(Entry entry) {
  if (AudioHandler* audio = AudioHandler::instance.get())
    audio->PLayOneShot(audio->audioSettings.*entry);
}

inline void Stop(Entry entry) {
  if (AudioHandler* audio = AudioHandler::instance.get())
    audio->StopSound(audio->audioSettings.*entry);
}

inline void Tap() { Play(&AudioSettings::tap); }
inline void Popup() { Play(&AudioSettings::popup); }

}  // namespace Kestrix::sound
