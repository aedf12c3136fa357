// The synthesizer's toolkit (private to the audio folder): a sample buffer that tones and
// noise bursts are added into, with the finishing steps every clip goes through.
//
// Every sound is a sum of events, each with its own envelope that starts and ends at zero,
// so nothing clicks. A loop is rendered longer than its length and the overhang is folded
// back onto its start, which makes the joint seamless: the end flows into the start exactly
// as it would flow into a second copy of the loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip.h"

namespace kx::audio::synth {

enum class Wave : std::uint8_t {
  Sine,
  Triangle,  // mellow: odd harmonics falling fast
  Soft,      // sine with a little second and third harmonic
  Square,    // four odd harmonics: a band-limited, rounded square
  Bell,      // sine partials at bell ratios, the higher ones dying sooner
};

// One pitched event. Times in seconds, frequencies in Hz.
struct Tone {
  double start = 0.0;
  double length = 0.2;  // the envelope is back at zero by then
  double frequency = 440.0;
  double glideTo = 0.0;  // frequency reached at the end of `length` (0: no glide)
  float amplitude = 0.5f;
  Wave wave = Wave::Sine;
  double attack = 0.005;  // rise time
  double decay = 0.0;     // exponential time constant after the attack (0: hold)
  double release = 0.01;  // linear fade to zero at the end
  float pan = 0.0f;       // -1 left … +1 right (stereo buffers only)
  double vibratoHz = 0.0;
  double vibratoDepth = 0.0;  // fraction of the frequency
};

// One burst of band-limited noise.
struct NoiseBurst {
  double start = 0.0;
  double length = 0.05;
  float amplitude = 0.5f;
  double attack = 0.001;
  double decay = 0.01;  // exponential time constant (0: hold)
  double release = 0.005;
  double lowHz = 1000.0;  // band edges at the start ...
  double highHz = 6000.0;
  double lowHzEnd = 0.0;  // ... and at the end (0: unchanged)
  double highHzEnd = 0.0;
  float pan = 0.0f;
};

// MIDI note number to frequency (69 = A4 = 440 Hz).
double Note(int midi);

class Buffer {
 public:
  // A measuring buffer holds no samples: every step keeps only the length, so a recipe run on
  // one tells how long its clip is at no cost (ToClip then makes a silent stand-in).
  Buffer(double seconds, int channels, std::uint32_t seed, bool measureOnly = false);

  std::size_t frames() const { return frames_; }
  int channels() const { return channels_; }

  void Add(const Tone& tone);
  void Add(const NoiseBurst& burst);
  // A continuous tone over the first `loopSeconds` with no envelope, for loop beds: the
  // frequency is rounded so that a whole number of cycles fits the loop, and so is the
  // tremolo's, so the tone runs on across the joint.
  void AddDrone(double loopSeconds, double frequency, float amplitude, Wave wave,
                double tremoloHz = 0.0, double tremoloDepth = 0.0);

  // Folds every frame past `seconds` back onto the start and cuts the buffer there.
  void FoldInto(double seconds);
  // Short linear fades at both ends (for one-shots, as a last guard against clicks).
  void FadeEdges(double inSeconds, double outSeconds);
  // Scales the buffer so its largest magnitude is `peak`.
  void NormalizePeak(float peak);
  float Peak() const;

  ClipRef ToClip(std::string name) const;

  // Uniform in [-1, 1], from the buffer's own seeded generator.
  float RandomSigned();
  // Uniform in [0, 1).
  double Random01();

 private:
  struct Pan {
    float left, right;
  };
  Pan PanFor(float pan) const;
  void Put(std::size_t frame, float value, Pan pan);

  int channels_;
  bool measureOnly_;
  std::size_t frames_;
  std::vector<float> data_;
  std::uint32_t state_;
};

// A seed that depends only on the clip's name, so every run makes the same sounds.
std::uint32_t SeedFor(std::string_view name);

}  // namespace kx::audio::synth
