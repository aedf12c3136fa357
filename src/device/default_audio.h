// The game's authored audio: the mixer's groups, the sound list and the handler's wiring,
// as an editor would hold them. The scene calls these once.
//
//   Master
//   ├─ Music   exposed as "BGM"   (MusicGame, MusicBooster)
//   └─ SFX     exposed as "SFX"   (every effect, and the handler's default group)
#pragma once

#include <array>
#include <future>

#include "device/audio_content.h"
#include "platform/audio/mixer.h"

namespace Kestrix {

class AudioHandler;

struct GameMixerGroups {
  kx::audio::MixerGroup master;
  kx::audio::MixerGroup music;
  kx::audio::MixerGroup sfx;
};

// Adds the "Music" and "SFX" groups under Master and exposes "BGM" and "SFX" (idempotent).
GameMixerGroups SetUpGameMixer(kx::audio::Mixer& mixer);

// The sound bank's clips, synthesised side by side on worker threads from the moment the job
// is started, so a run can start it early and do other start-up work meanwhile.
struct SoundBankJob {
  std::array<std::future<kx::audio::ClipRef>, kAudioSettingsFields.size()> clips;
};
SoundBankJob StartSoundBank();

// Every entry of the sound list: its clip from the sound bank (waiting for the job's clips;
// without a job they are made here, which takes a moment: make the list once per run and
// keep it), its volume and its group. Sets the mixer up first.
AudioSettings MakeDefaultAudioSettings(kx::audio::Mixer& mixer, SoundBankJob job);
AudioSettings MakeDefaultAudioSettings(kx::audio::Mixer& mixer);

// Gives the handler the sound list and its three groups: music, effects, and effects again as
// the default for plays that name no group.
void ConfigureAudioHandler(AudioHandler& handler, kx::audio::Mixer& mixer,
                           AudioSettings settings);

}  // namespace Kestrix
