// AudioHandler: every sound and the music of the game, and the plain device vibration.
//
//   const AudioSettings& s = AudioHandler::instance->audioSettings;
//   AudioHandler::instance->Play(s.tap.clip, 0, false, s.tap.volume, s.tap.output);
//   AudioHandler::instance->Play(s.tap);               // the same, from the entry
//   AudioHandler::instance->PLayOneShot(s.land);       // overlapping throw-away voice
//
// Voices are audio sources (AudioSourceComponent) on the handler's own object:
// - pooled voices, made by Play and PlayList: at most one per clip name (names are compared,
//   not clip identities), kept in `listAudio` for the rest of the run and restarted from the
//   beginning on every play, so music and repeated effects never double;
// - one-shot voices, made by PLayOneShot: one per call, destroyed when their clip has played,
//   so notes landing together overlap.
// Scheduled work (callbacks, one-shot removal) runs as frame routines on the handler in scaled
// game time; voice delays run in output time.
//
// Lifecycle: when created it becomes `instance` and removes every audio source already on its
// object; at its first frame it applies the stored "SFX" and "BGM" switches to the mixers
// (0 dB when the stored value is 1 or absent, -80 dB otherwise). The mixer handed in must
// outlive the handler. Main thread only.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/screen_sounds.h"
#include "device/audio_content.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"

namespace Kestrix {

class AudioHandler : public kx::engine::Component, public ScreenSounds {
 public:
  using Clip = kx::audio::ClipRef;
  using Group = kx::audio::MixerGroup;
  using Voice = kx::audio::AudioSourceComponent;
  using Callback = std::function<void()>;
  using ClipCallback = std::function<void(const Clip&)>;

  // Mixer levels of the two switches.
  static constexpr float kOnDecibels = 0.0f;
  static constexpr float kOffDecibels = -80.0f;

  explicit AudioHandler(kx::audio::Mixer& mixer);

  AudioSettings audioSettings;
  kx::engine::Ref<kx::engine::GameObject> audioListPivot;  // authored; the logic does not use it
  // The current game's live handler (set when it is created, kept in the game's context), read
  // like a Ref: empty when none lives.
  struct LiveHandler {
    AudioHandler* get() const;
    AudioHandler* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
  };
  static constexpr LiveHandler instance{};
  Group defaulChannel;  // used by Play and PlayList when no output is given
  Group sfxChannel;     // the effects; its mixer exposes "SFX"
  Group musicChannel;   // the music; its mixer exposes "BGM"
  std::vector<kx::engine::Ref<Voice>> listAudio;  // the pooled voices

  // Plays the pooled voice of this clip's name after `delay` seconds (restarting it if it
  // plays), and calls `callback` once, clip length + delay seconds from now, whether the
  // voice loops, stops or not.
  void Play(const Clip& clip, float delay, bool isLoop, float volume, Group output,
            Callback callback = {});
  // A throw-away voice, started at once and destroyed after the clip's length. `output` is
  // used as given: empty plays outside every group.
  void PLayOneShot(const Clip& clip, float volume, Group output);
  // Stops the pooled voice of this clip's name, if there is one and it is playing.
  void StopSound(const Clip& clip);
  // Plays the clips one after another through their pooled voices, with `delay` before the
  // first and between clips; `callback` gets each clip `delay` after it ends, `callbackAll`
  // runs with the last of those.
  void PlayList(const std::vector<Clip>& audioClips, float delay, bool isLoop, float volume,
                Group output, ClipCallback callback = {}, Callback callbackAll = {});
  // Destroys every audio source on the handler's object; the pool starts again empty.
  void ClearPlayList();

  // One plain device vibration when the stored "Vibrate" is 1 (or absent).
  void Vibrate();
  bool IsVibration() const;
  bool IsVibrate() const { return IsVibration(); }

  // The same operations from an entry of the sound list, with its clip, volume and output.
  void Play(const AudioContent& entry, float delay = 0.0f, bool isLoop = false,
            Callback callback = {});
  void PLayOneShot(const AudioContent& entry) {
    PLayOneShot(entry.clip, entry.volume, entry.output);
  }
  void StopSound(const AudioContent& entry) { StopSound(entry.clip); }

  // The screens' sounds (core/screen_sounds.h): the entries "tap" and "popup".
  void PlayTapSound() override { Play(audioSettings.tap); }
  void PlayPopupSound() override { Play(audioSettings.popup); }

  // The mixer level for a stored switch value: 0 dB for 1, -80 dB for anything else.
  static float SwitchDecibels(int storedValue);
  // Sets "SFX" on sfxChannel's mixer and "BGM" on musicChannel's mixer from the stored
  // switches, as at the first frame (the settings dialog does the same on every toggle).
  void ApplyStoredMixerSettings();

  // The pooled voice of a clip name, or nullptr.
  Voice* PooledVoice(std::string_view clipName) const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  Voice& startPooled(const Clip& clip, float delay, bool isLoop, float volume, Group output);
  Voice& addVoice(const Clip& clip, bool isLoop, float volume, Group output);

  kx::audio::Mixer* mixer_;
};

}  // namespace Kestrix
