// The game's authored audio: the mixer's groups, the sound list and the handler's wiring,
// as an editor would hold them. The scene calls these once.
//
//   Master
//   ├─ Music   exposed as "BGM"   (MusicGame, MusicBooster)
//   └─ SFX     exposed as "SFX"   (every effect, and the handler's default group)
#pragma once

#include <array>
#include <memory>

#include "device/audio_content.h"
#include "platform/audio/mixer.h"
#include "platform/device/steps_aside.h"

namespace Kestrix {

class AudioHandler;

struct GameMixerGroups {
  kx::audio::MixerGroup master;
  kx::audio::MixerGroup music;
  kx::audio::MixerGroup sfx;
};

// Adds the "Music" and "SFX" groups under Master and exposes "BGM" and "SFX" (idempotent).
GameMixerGroups SetUpGameMixer(kx::audio::Mixer& mixer);

// The sound bank: one clip per entry of the sound list, in its field order. It is made as
// silent stand-ins (each clip's name and exact length, no samples: all that a run without a
// sound card needs, at no cost), and filled with its 16-bit samples only when a sound card
// opens (FillSoundBank). Voices playing a stand-in are heard from where they are once its
// samples come.
struct SoundBank {
  std::array<std::shared_ptr<kx::audio::AudioClip>, kAudioSettingsFields.size()> clips;
};
SoundBank MakeSoundBank();

// Synthesises the bank's samples aside (steps_aside.h: side by side on worker threads; in a web
// page between its frames) and hands each to `mixer` as it is done. The bank and the mixer
// must outlive the job; destroying it waits for the workers (in a page: drops what is left).
struct SoundBankFill {
  std::array<kx::device::StepsAside, kAudioSettingsFields.size()> clips;
};
SoundBankFill FillSoundBank(SoundBank& bank, kx::audio::Mixer& mixer);

// Every entry of the sound list: its clip from the bank, its volume and its group. Sets the
// mixer up first. Without a bank the entries get stand-ins of their own.
AudioSettings MakeDefaultAudioSettings(kx::audio::Mixer& mixer, const SoundBank& bank);
AudioSettings MakeDefaultAudioSettings(kx::audio::Mixer& mixer);

// Gives the handler the sound list and its three groups: music, effects, and effects again as
// the default for plays that name no group.
void ConfigureAudioHandler(AudioHandler& handler, kx::audio::Mixer& mixer, AudioSettings settings);

}  // namespace Kestrix
