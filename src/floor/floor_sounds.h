// The floor's sounds, named by their entry in the authored sound list. A scene without an
// audio handler (a test fixture) plays nothing.
#pragma once

#include "device/audio_handler.h"

namespace Kestrix::floor_sound {

using Entry = AudioContent AudioSettings::*;

inline void OneShot(Entry entry) {
  if (AudioHandler* audio = AudioHandler::instance.get())
    audio->PLayOneShot(audio->audioSettings.*entry);
}

inline void Play(Entry entry, float delay = 0.0f, bool loop = false) {
  if (AudioHandler* audio = AudioHandler::instance.get())
    audio->Play(audio->audioSettings.*entry, delay, loop);
}

inline void Stop(Entry entry) {
  if (AudioHandler* audio = AudioHandler::instance.get()) audio->StopSound(audio->audioSettings.*entry);
}

}  // namespace Kestrix::floor_sound
