#include "platform/audio/audio_source.h"

namespace kx::audio {

AudioSourceComponent::AudioSourceComponent(Mixer& mixer)
    : mixer_(&mixer), voice_(mixer.CreateVoice()) {}

// The engine runs OnDestroy only for components that were created; the destructor makes
// sure the voice goes with the component in every case.
AudioSourceComponent::~AudioSourceComponent() { mixer_->DestroyVoice(voice_); }

void AudioSourceComponent::PlayDelayed(float seconds) {
  if (!isActiveAndEnabled()) return;
  mixer_->PlayDelayed(voice_, seconds);
}

void AudioSourceComponent::OnDestroy() {
  mixer_->DestroyVoice(voice_);
  voice_ = {};
}

}  // namespace kx::audio
