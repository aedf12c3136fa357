// The mixer: voices (audio sources) routed into a tree of groups with decibel volumes.
//
// Groups: the mixer starts with one group, "Master"; every other group hangs under a parent
// group (Master unless told). A group's volume is in decibels (0 dB = unchanged, -80 dB and
// below = silence, gain = 10^(dB/20)); a voice's gain is its own volume times the gains of its
// group and every ancestor. A voice with no output group plays straight to the output,
// outside every group, so no group volume touches it.
//
// Exposed parameters: a name bound to one group's volume (the game exposes "BGM" on its music
// group and "SFX" on its effects group). SetFloat/GetFloat work through these names, and a new
// value applies to voices that are already playing (ramped over a few milliseconds so a mute
// does not click).
//
// Voices: created empty, given a clip, loop flag, volume and output, then played now or after
// a delay. They are reached through VoiceHandle, a generational id: once a voice is destroyed
// its handle (and every copy of it) is invalid, every call on it does nothing and every query
// answers the neutral value, and the slot's next occupant gets a new generation. A voice that
// finishes playing (a clip without loop) stays alive, stopped, until it is destroyed.
//
// Time: voices advance only when the mixer renders (Render) or skips (Skip) frames; the output
// (output.h) drives that, either from a sound device's callback or from Advance in a headless
// run. Delays and positions are in output time, which does not follow the game's time scale.
//
// Threads: every call locks the mixer, so the device callback (on the audio thread) and the
// game (on the main thread) may use it at once. Render and Skip never allocate and never
// release a clip; slots and group tables grow only in calls made by the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip.h"

namespace kx::audio {

// Decibels at and below which a volume is silence.
inline constexpr float kSilenceDb = -80.0f;
// The loudest a group may be set to.
inline constexpr float kMaxGroupDb = 20.0f;

// 10^(dB/20); exactly 0 at or below kSilenceDb.
float DecibelsToGain(float decibels);
// 20·log10(gain), never below kSilenceDb.
float GainToDecibels(float gain);

class Mixer;

// One group of one mixer, as the game holds it ("output group"). An empty group means none.
// The mixer must outlive every MixerGroup taken from it.
struct MixerGroup {
  Mixer* mixer = nullptr;
  std::uint32_t index = 0;

  explicit operator bool() const { return mixer != nullptr; }
  bool operator==(const MixerGroup&) const = default;
  // The group's name; empty for no group.
  std::string name() const;
};

// The generation-checked id of a voice; empty when none.
struct VoiceHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 means empty

  bool empty() const { return generation == 0; }
  explicit operator bool() const { return !empty(); }
  bool operator==(const VoiceHandle&) const = default;
};

class Mixer {
 public:
  explicit Mixer(int sampleRate = kSampleRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sampleRate() const { return sampleRate_; }

  // --- groups and parameters ------------------------------------------------------------
  MixerGroup Master() { return MixerGroup{this, 0}; }
  // Adds a group under `parent` (Master when empty or from another mixer). Names are unique:
  // adding a name that exists answers the existing group.
  MixerGroup AddGroup(std::string_view name, MixerGroup parent = {});
  // The group of that name, or an empty group.
  MixerGroup FindGroup(std::string_view name);
  std::string GroupName(MixerGroup group) const;

  // Binds `parameter` to the volume of `group` (re-binding a name moves it).
  void ExposeVolume(std::string_view parameter, MixerGroup group);
  // Sets an exposed parameter, in decibels, clamped to [kSilenceDb, kMaxGroupDb]. False when
  // no parameter has this name.
  bool SetFloat(std::string_view parameter, float decibels);
  // Reads an exposed parameter. False (and `decibels` untouched) when it is not exposed.
  bool GetFloat(std::string_view parameter, float& decibels) const;

  // --- voices ---------------------------------------------------------------------------
  VoiceHandle CreateVoice();
  // Frees the voice at once (it stops sounding) and invalidates every copy of its handle.
  void DestroyVoice(VoiceHandle voice);
  bool IsValid(VoiceHandle voice) const;
  std::size_t VoiceCount() const;    // live voices
  std::size_t PlayingCount() const;  // live voices for which IsPlaying answers true

  // Changing the clip stops the voice.
  void SetClip(VoiceHandle voice, ClipRef clip);
  ClipRef Clip(VoiceHandle voice) const;
  void SetLoop(VoiceHandle voice, bool loop);
  bool Loop(VoiceHandle voice) const;
  // Linear volume, clamped to [0, 1].
  void SetVolume(VoiceHandle voice, float volume);
  float Volume(VoiceHandle voice) const;
  // Routes the voice into a group of this mixer; an empty group (or one of another mixer)
  // means straight to the output.
  void SetOutput(VoiceHandle voice, MixerGroup group);
  MixerGroup Output(VoiceHandle voice) const;

  // Starts the clip from its beginning; a voice already playing restarts (never doubles).
  void Play(VoiceHandle voice) { PlayDelayed(voice, 0.0f); }
  // Starts the clip from its beginning after `delaySeconds` of output time (0 or less: now).
  // Does nothing without a clip.
  void PlayDelayed(VoiceHandle voice, float delaySeconds);
  // Stops it (a pending delayed start too) and rewinds it.
  void Stop(VoiceHandle voice);
  // True from Play/PlayDelayed (delay included) until Stop or the end of a clip without loop.
  bool IsPlaying(VoiceHandle voice) const;
  // Playback position in seconds; 0 while stopped or waiting out its delay.
  float Time(VoiceHandle voice) const;
  // Moves the playback position (wrapped into the clip for a looping voice, else clamped).
  void SetTime(VoiceHandle voice, float seconds);
  // Length of the voice's clip in seconds; 0 without a clip.
  float ClipLength(VoiceHandle voice) const;

  // --- output side ----------------------------------------------------------------------
  // Mixes `frames` frames into `out` (interleaved stereo: 2 × frames floats, overwritten,
  // clamped to [-1, 1]) and moves every voice on. Audio thread; allocation-free.
  void Render(float* out, std::size_t frames);
  // Gives a stand-in clip (clip.h) its 16-bit samples, under the lock the audio thread takes
  // to read them, so voices already playing it are heard from where they are. The samples must
  // match the clip's length in frames (they are dropped with an error line otherwise). Only
  // the clip's owner may call it, while no one else writes the clip.
  void FillSamples(AudioClip& clip, std::vector<std::int16_t> pcm16);
  // Moves every voice on by `frames` frames without mixing (the silent output).
  void Skip(std::size_t frames);
  // Frames rendered or skipped so far.
  std::uint64_t FramesElapsed() const;

 private:
  enum class State : std::uint8_t { Stopped, Waiting, Playing, Tail };

  struct Group {
    std::string name;
    std::uint32_t parent = 0;  // Master is its own parent
    float decibels = 0.0f;
  };
  struct Parameter {
    std::string name;
    std::uint32_t group = 0;
  };
  struct Voice {
    std::uint32_t generation = 1;
    bool live = false;
    ClipRef clip;
    bool loop = false;
    float volume = 1.0f;
    bool routed = false;  // false: straight to the output
    std::uint32_t group = 0;
    State state = State::Stopped;
    std::uint64_t waitFrames = 0;  // output frames left before a delayed start
    double position = 0.0;         // in clip frames
    // Audio side: the gain applied last, and the ramp towards a new target.
    float gain = 0.0f;
    float rampStep = 0.0f;
    float rampTarget = 0.0f;
    std::uint32_t rampLeft = 0;
    std::uint32_t tailLeft = 0;  // frames of fade-out after a Stop of a sounding voice
  };

  Voice* Find(VoiceHandle voice);
  const Voice* Find(VoiceHandle voice) const;
  float TargetGain(const Voice& voice) const;
  void UpdateGroupGains();
  void Advance(Voice& voice, float* out, std::size_t frames);
  static bool IsPlayingState(State state) {
    return state == State::Waiting || state == State::Playing;
  }

  const int sampleRate_;
  mutable std::mutex mutex_;
  std::vector<Group> groups_;
  std::vector<float> groupGains_;  // effective gain per group, refreshed before each mix
  std::vector<Parameter> parameters_;
  std::vector<Voice> voices_;
  std::vector<std::uint32_t> freeVoices_;
  std::size_t liveVoices_ = 0;
  std::uint64_t framesElapsed_ = 0;
};

}  // namespace kx::audio
