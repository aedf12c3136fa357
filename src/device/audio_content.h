// The authored sound list: one AudioContent per sound the game plays.
//
// Every sound is played by naming an entry, e.g.
//   AudioHandler::instance->Play(settings.tap, ...)   or with the entry's own clip, volume
//   and output passed one by one.
// Entries are plain data: the clip (shared with the sound bank), a volume from 0 to 1 and the
// mixer group the voice goes to (empty: outside every group, so no mute reaches it). The
// values are authored in MakeDefaultAudioSettings (default_audio.h).
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/audio/clip.h"
#include "platform/audio/mixer.h"

namespace Kestrix {

struct AudioContent {
  kx::audio::ClipRef clip;
  float volume = 1.0f;  // 0 to 1
  kx::audio::MixerGroup output;
};

struct AudioSettings {
  AudioContent MusicGame;        // the game's music, looped (from the game start)
  AudioContent MusicBooster;     // music while a booster runs, looped
  AudioContent tap;              // button presses
  AudioContent beep;             // the counter machine has finished counting
  AudioContent confetti;         // confetti of the counter machine, gift box and rewards
  AudioContent counterMachine;   // the counter machine's output stack, looped
  AudioContent flipBill;         // a note arrives in its slot (one-shot)
  AudioContent flipBillFast;     // a note is tapped (one-shot)
  AudioContent gift;             // a milestone, daily and online-time rewards
  AudioContent goldTime;         // gold time starts
  AudioContent goldTimeCollect;  // a note collected in gold time (one-shot)
  AudioContent notUpgrade;       // an upgrade refused for lack of cash
  AudioContent popup;            // a dialog opens, an upgrade pin shows
  AudioContent robotHand;        // the robot hand starts
  AudioContent slide;            // the gift box slides in
  AudioContent upgradeSlot;      // a closed slot opens
  AudioContent upgradeUI;        // an upgrade is bought
  AudioContent earnBooster;      // each gift-box item (one-shot), the remove-ads grant
  AudioContent land;             // a thrown note lands, an upgrade dialog closes (one-shot)
  AudioContent wheelStart;       // the spin wheel turns
  AudioContent wheelEnd;         // the spin wheel's prize chime
};

// The entries by name, in field order (for wiring and tools that walk the whole list).
inline constexpr std::array<std::pair<std::string_view, AudioContent AudioSettings::*>, 21>
    kAudioSettingsFields{{
        {"MusicGame", &AudioSettings::MusicGame},
        {"MusicBooster", &AudioSettings::MusicBooster},
        {"tap", &AudioSettings::tap},
        {"beep", &AudioSettings::beep},
        {"confetti", &AudioSettings::confetti},
        {"counterMachine", &AudioSettings::counterMachine},
        {"flipBill", &AudioSettings::flipBill},
        {"flipBillFast", &AudioSettings::flipBillFast},
        {"gift", &AudioSettings::gift},
        {"goldTime", &AudioSettings::goldTime},
        {"goldTimeCollect", &AudioSettings::goldTimeCollect},
        {"notUpgrade", &AudioSettings::notUpgrade},
        {"popup", &AudioSettings::popup},
        {"robotHand", &AudioSettings::robotHand},
        {"slide", &AudioSettings::slide},
        {"upgradeSlot", &AudioSettings::upgradeSlot},
        {"upgradeUI", &AudioSettings::upgradeUI},
        {"earnBooster", &AudioSettings::earnBooster},
        {"land", &AudioSettings::land},
        {"wheelStart", &AudioSettings::wheelStart},
        {"wheelEnd", &AudioSettings::wheelEnd},
    }};

}  // namespace Kestrix
