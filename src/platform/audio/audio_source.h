// AudioSourceComponent: an audio source on a scene object, one mixer voice for its lifetime.
//
// The voice is made with the component and freed with it, so a source destroyed mid-sound
// falls silent at once and every handle to its voice turns invalid. Disabling the component
// or deactivating its object stops the sound; playing asks for an enabled component on an
// active object (otherwise nothing plays). A new source plays nothing until told.
//
// The mixer must outlive the component.
#pragma once

#include "platform/audio/mixer.h"
#include "platform/engine/component.h"

namespace kx::audio {

class AudioSourceComponent : public kx::engine::Component {
 public:
  explicit AudioSourceComponent(Mixer& mixer);
  ~AudioSourceComponent() override;

  void SetClip(ClipRef clip) { mixer_->SetClip(voice_, std::move(clip)); }
  ClipRef clip() const { return mixer_->Clip(voice_); }
  void SetLoop(bool loop) { mixer_->SetLoop(voice_, loop); }
  bool loop() const { return mixer_->Loop(voice_); }
  void SetVolume(float volume) { mixer_->SetVolume(voice_, volume); }
  float volume() const { return mixer_->Volume(voice_); }
  // The group the sound is routed to; an empty group plays outside every group.
  void SetOutput(MixerGroup group) { mixer_->SetOutput(voice_, group); }
  MixerGroup output() const { return mixer_->Output(voice_); }

  // From the clip's start; restarts a sound already playing.
  void Play() { PlayDelayed(0.0f); }
  // From the clip's start after `seconds` of output time.
  void PlayDelayed(float seconds);
  void Stop() { mixer_->Stop(voice_); }
  bool isPlaying() const { return mixer_->IsPlaying(voice_); }
  // Playback position in seconds.
  float time() const { return mixer_->Time(voice_); }
  float clipLength() const { return mixer_->ClipLength(voice_); }

  Mixer& mixer() const { return *mixer_; }
  VoiceHandle voice() const { return voice_; }

 protected:
  void OnDisable() override { Stop(); }
  void OnDestroy() override;

 private:
  Mixer* mixer_;
  VoiceHandle voice_;
};

}  // namespace kx::audio
