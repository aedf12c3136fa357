#include "device/default_audio.h"

#include <array>
#include <future>
#include <string>
#include <utility>

#include "device/audio_handler.h"
#include "platform/audio/synth.h"
#include "platform/log/log.h"

namespace Kestrix {
namespace {

struct Authored {
  AudioContent AudioSettings::*field;
  float volume;
  bool music;
};

// Volumes: the beds sit under the effects; sounds that come in swarms (a note per tap, a
// landing per throw, a ting per gold note) are quieter so a busy floor does not roar.
constexpr std::array<Authored, kAudioSettingsFields.size()> kAuthored{{
    {&AudioSettings::MusicGame, 0.6f, true},
    {&AudioSettings::MusicBooster, 0.6f, true},
    {&AudioSettings::tap, 0.8f, false},
    {&AudioSettings::beep, 0.7f, false},
    {&AudioSettings::confetti, 0.8f, false},
    {&AudioSettings::counterMachine, 0.6f, false},
    {&AudioSettings::flipBill, 0.6f, false},
    {&AudioSettings::flipBillFast, 0.55f, false},
    {&AudioSettings::gift, 0.9f, false},
    {&AudioSettings::goldTime, 0.9f, false},
    {&AudioSettings::goldTimeCollect, 0.45f, false},
    {&AudioSettings::notUpgrade, 0.8f, false},
    {&AudioSettings::popup, 0.7f, false},
    {&AudioSettings::robotHand, 0.8f, false},
    {&AudioSettings::slide, 0.7f, false},
    {&AudioSettings::upgradeSlot, 0.9f, false},
    {&AudioSettings::upgradeUI, 0.9f, false},
    {&AudioSettings::earnBooster, 0.75f, false},
    {&AudioSettings::land, 0.4f, false},
    {&AudioSettings::wheelStart, 0.7f, false},
    {&AudioSettings::wheelEnd, 0.9f, false},
}};

constexpr bool MatchesFieldOrder() {
  for (std::size_t i = 0; i < kAuthored.size(); ++i)
    if (kAuthored[i].field != kAudioSettingsFields[i].second) return false;
  return true;
}
static_assert(MatchesFieldOrder(), "authored values follow the sound list's field order");

}  // namespace

GameMixerGroups SetUpGameMixer(kx::audio::Mixer& mixer) {
  GameMixerGroups groups{mixer.Master(), mixer.AddGroup("Music"), mixer.AddGroup("SFX")};
  mixer.ExposeVolume("BGM", groups.music);
  mixer.ExposeVolume("SFX", groups.sfx);
  return groups;
}

SoundBankJob StartSoundBank() {
  // Every clip is synthesised from its own recipe and its own noise source, so they are made
  // side by side: the start of the game waits for the longest one instead of all of them.
  SoundBankJob job;
  for (std::size_t i = 0; i < job.clips.size(); ++i)
    job.clips[i] = std::async(std::launch::async, [name = kAudioSettingsFields[i].first] {
      return kx::audio::SynthesizeClip(name);
    });
  return job;
}

AudioSettings MakeDefaultAudioSettings(kx::audio::Mixer& mixer) {
  return MakeDefaultAudioSettings(mixer, StartSoundBank());
}

AudioSettings MakeDefaultAudioSettings(kx::audio::Mixer& mixer, SoundBankJob job) {
  const GameMixerGroups groups = SetUpGameMixer(mixer);
  AudioSettings settings;
  auto& clips = job.clips;
  for (std::size_t i = 0; i < kAudioSettingsFields.size(); ++i) {
    const auto& [name, field] = kAudioSettingsFields[i];
    const Authored& authored = kAuthored[i];
    AudioContent& entry = settings.*field;
    entry.clip = clips[i].get();
    if (!entry.clip) kx::log::Error("Audio: the sound bank has no clip \"" + std::string(name) + "\"");
    entry.volume = authored.volume;
    entry.output = authored.music ? groups.music : groups.sfx;
  }
  return settings;
}

void ConfigureAudioHandler(AudioHandler& handler, kx::audio::Mixer& mixer,
                           AudioSettings settings) {
  handler.audioSettings = std::move(settings);
  const GameMixerGroups groups = SetUpGameMixer(mixer);
  handler.musicChannel = groups.music;
  handler.sfxChannel = groups.sfx;
  handler.defaulChannel = groups.sfx;
}

}  // namespace Kestrix
