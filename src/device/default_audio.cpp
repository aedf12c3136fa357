/*
 * Builds the game's sound list and wires it to the mixer. MakeSoundBank prepares the measured
 * clips, FillSoundBank has their samples synthesised, MakeDefaultAudioSettings joins each clip
 * with its authored volume and group, and ConfigureAudioHandler hands the list and the groups to a
 * handler. The bank, the authored table and kAudioSettingsFields are read with the same index, so
 * their orders must agree.
 */
#include "device/default_audio.h"

#include <array>
#include <string>
#include <utility>

#include "device/audio_handler.h"
#include "device/sound_recipes.h"
#include "platform/log/log.h"

namespace Kestrix {
namespace {

// One row of the table below; `music` decides whether the entry answers to the "BGM" or the "SFX"
// switch.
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

// Checked at compile time because volumes are paired with fields by index alone. Swapping the rows
// of tap and beep stops the build, and so does leaving a row out, since the array's last element
// would then hold a null member pointer.
constexpr bool MatchesFieldOrder() {
  for (std::size_t i = 0; i < kAuthored.size(); ++i)
    if (kAuthored[i].field != kAudioSettingsFields[i].second) return false;
  return true;
}
static_assert(MatchesFieldOrder(), "authored values follow the sound list's field order");

}  // namespace

GameMixerGroups SetUpGameMixer(kx::audio::Mixer& mixer) {
  GameMixerGroups groups{mixer.Master(), mixer.AddGroup("Music"), mixer.AddGroup("SFX")};
  // AudioHandler sets its levels by these exposed names, so "BGM" must stay the same in both
  // places although the group is called "Music".
  mixer.ExposeVolume("BGM", groups.music);
  mixer.ExposeVolume("SFX", groups.sfx);
  return groups;
}

SoundBank MakeSoundBank() {
  SoundBank bank;
  for (std::size_t i = 0; i < bank.clips.size(); ++i) {
    const std::string_view name = kAudioSettingsFields[i].first;
    // The copy gives the bank a clip of its own for FillSoundBank to fill. A name that cannot be
    // measured leaves its slot null, and the later steps allow for that.
    if (kx::audio::ClipRef measured = sound_recipes::MeasureClip(name))
      bank.clips[i] = std::make_shared<kx::audio::AudioClip>(*measured);
    else
      kx::log::Error("Audio: the sound bank has no clip \"" + std::string(name) + "\"");
  }
  return bank;
}

SoundBankFill FillSoundBank(SoundBank& bank, kx::audio::Mixer& mixer) {
  // Every clip is synthesised from its own recipe and its own noise source, so they are made
  // side by side: the sound is complete after the longest one instead of all of them.
  SoundBankFill job;
  for (std::size_t i = 0; i < job.clips.size(); ++i) {
    // The work keeps this raw pointer and a reference to the mixer, so the mixer must outlive the
    // job, and the bank or another owner must hold the clip until the job is done.
    kx::audio::AudioClip* clip = bank.clips[i].get();
    if (!clip) continue;
    job.clips[i] = kx::device::StepsAside(
        {[clip, &mixer] { mixer.FillSamples(*clip, sound_recipes::SynthesizePcm16(clip->name)); }});
  }
  return job;
}

// The temporary bank ends with this call; its clips live on through the entries that share them.
// FillSoundBank is not called here.
AudioSettings MakeDefaultAudioSettings(kx::audio::Mixer& mixer) {
  return MakeDefaultAudioSettings(mixer, MakeSoundBank());
}

AudioSettings MakeDefaultAudioSettings(kx::audio::Mixer& mixer, const SoundBank& bank) {
  const GameMixerGroups groups = SetUpGameMixer(mixer);
  AudioSettings settings;
  for (std::size_t i = 0; i < kAudioSettingsFields.size(); ++i) {
    const Authored& authored = kAuthored[i];
    AudioContent& entry = settings.*kAudioSettingsFields[i].second;
    entry.clip = bank.clips[i];
    entry.volume = authored.volume;
    entry.output = authored.music ? groups.music : groups.sfx;
  }
  return settings;
}

void ConfigureAudioHandler(AudioHandler& handler, kx::audio::Mixer& mixer, AudioSettings settings) {
  handler.audioSettings = std::move(settings);
  const GameMixerGroups groups = SetUpGameMixer(mixer);
  handler.musicChannel = groups.music;
  handler.sfxChannel = groups.sfx;
  // Play and PlayList calls that name no output therefore follow the "SFX" switch.
  handler.defaulChannel = groups.sfx;
}

}  // namespace Kestrix
