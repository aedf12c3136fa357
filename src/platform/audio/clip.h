// Audio clips: named blocks of PCM, float or 16-bit.
//
// A clip is made once (by the synthesizer or a loader) and then shared read-only: voices hold
// a ClipRef, so a clip stays alive while any voice still plays it, and the audio thread only
// ever reads it. Samples are interleaved when the clip is stereo.
//
// Three forms: float samples (clips made in code), 16-bit samples (the game's sound bank, half
// the memory), or none at all: a stand-in that knows its length and plays as silence, for a
// run with no sound card. A stand-in's 16-bit samples may arrive later, through the mixer that
// plays it (Mixer::FillSamples), which takes the lock every reader of samples holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kx::audio {

// The rate every clip of the game is made at, and the mixer's default rate.
inline constexpr int kSampleRate = 48000;

struct AudioClip {
  std::string name;
  int sampleRate = kSampleRate;     // frames per second
  int channels = 1;                 // 1 (mono) or 2 (stereo, interleaved left/right)
  std::vector<float> samples;       // frames() * channels values, nominally in [-1, 1]
  std::vector<std::int16_t> pcm16;  // or these, full scale 32767, when `samples` is empty
  std::size_t standInFrames = 0;    // with neither: a silent stand-in this many frames long

  std::size_t frames() const {
    if (channels <= 0) return 0;
    const auto ch = static_cast<std::size_t>(channels);
    if (!samples.empty()) return samples.size() / ch;
    if (!pcm16.empty()) return pcm16.size() / ch;
    return standInFrames;
  }
  // Whether there is anything to hear (a stand-in whose samples have not come has not).
  bool HasSamples() const { return !samples.empty() || !pcm16.empty(); }
  // Length in seconds.
  float length() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate) : 0.0f;
  }
};

using ClipRef = std::shared_ptr<const AudioClip>;

// Float samples in [-1, 1] (clamped beyond) to 16-bit, rounded to the nearest step.
std::vector<std::int16_t> ToPcm16(std::span<const float> samples);

}  // namespace kx::audio
