// Audio clips: named, immutable blocks of float PCM.
//
// A clip is made once (by the synthesizer or a loader) and then shared read-only: voices hold
// a ClipRef, so a clip stays alive while any voice still plays it, and the audio thread only
// ever reads it. Samples are interleaved when the clip is stereo.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kx::audio {

// The rate every clip of the game is made at, and the mixer's default rate.
inline constexpr int kSampleRate = 48000;

struct AudioClip {
  std::string name;
  int sampleRate = kSampleRate;  // frames per second
  int channels = 1;              // 1 (mono) or 2 (stereo, interleaved left/right)
  std::vector<float> samples;    // frames() * channels values, nominally in [-1, 1]

  std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  // Length in seconds.
  float length() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate) : 0.0f;
  }
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace kx::audio
