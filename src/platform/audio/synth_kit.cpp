/*
 * Builds sounds in memory by summing tones, noise bursts and drones into a sample buffer, then
 * hands them over as a clip. A caller sizes a Buffer, adds to it, may fold the tail into a loop,
 * fade the edges or normalise the peak, and ends with ToClip. Noise comes from a generator held in
 * the buffer, so the same seed and the same order of calls repeat the same random numbers. A
 * measure-only buffer stores no samples and skips the synthesis, but still tracks its length, so
 * its clip carries the frame count alone.
 */
#include "platform/audio/synth_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kx::audio::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = kSampleRate;

// The fractional part, without a library call to floor in the inner loops.
double Wrap01(double phase) {
  // The cast truncates towards zero, so negative phases need the correction below: -0.25 stays
  // -0.25 and then becomes 0.75.
  const double f = phase - static_cast<double>(static_cast<long long>(phase));
  return f < 0.0 ? f + 1.0 : f;
}

// The smooth rise of an attack, x from 0 to 1.
double Rise(double x) { return x * x * (3.0 - 2.0 * x); }

// Attack (smooth rise), exponential decay and a linear release into the end of `length`.
double Envelope(double t, double length, double attack, double decay, double release) {
  if (t < 0.0 || t >= length) return 0.0;
  double level = 1.0;
  if (attack > 0.0 && t < attack) level = Rise(t / attack);
  // `decay` is a time constant: that many seconds after the attack the level has fallen to about
  // 0.37. A stage set to zero is skipped.
  if (decay > 0.0 && t > attack) level *= std::exp(-(t - attack) / decay);
  if (release > 0.0 && length - t < release) level *= (length - t) / release;
  return level;
}

// sin(2π·phase) from an odd polynomial on a quarter wave: within 1e-7 and several times
// quicker than std::sin, which matters for the seconds of music made at start-up.
double FastSin(double phase) {
  double y = phase - std::floor(phase);
  // These steps fold the phase into [-0.25, 0.25], where the polynomial is accurate: 0.4 becomes
  // 0.1, and 0.6 becomes -0.4 and then -0.1, each with the same sine.
  if (y >= 0.5) y -= 1.0;
  if (y > 0.25) y = 0.5 - y;
  if (y < -0.25) y = -0.5 - y;
  const double x = kTwoPi * y;
  const double x2 = x * x;
  return x * (1.0 + x2 * (-1.0 / 6 +
                          x2 * (1.0 / 120 + x2 * (-1.0 / 5040 +
                                                  x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800))))));
}

double WaveFormula(Wave wave, double phase) {
  switch (wave) {
    case Wave::Triangle: {
      const double f = phase - std::floor(phase);
      return 1.0 - 4.0 * std::abs(f - 0.5);
    }
    case Wave::Soft:
      return (FastSin(phase) + 0.3 * FastSin(2.0 * phase) + 0.12 * FastSin(3.0 * phase)) / 1.25;
    case Wave::Square:
      // The first four odd harmonics of a square wave; stopping at the seventh limits how far the
      // sound reaches into frequencies that would alias.
      return 0.8 * (FastSin(phase) + FastSin(3.0 * phase) / 3.0 + FastSin(5.0 * phase) / 5.0 +
                    FastSin(7.0 * phase) / 7.0);
    case Wave::Sine:
    // Buffer::Add splits a bell into sine partials before any lookup, so its own table is just a
    // plain sine.
    case Wave::Bell: break;
  }
  return FastSin(phase);
}

// One cycle of each wave in a table, read with linear interpolation: a music bed adds up
// millions of samples, and a lookup is far cheaper than the harmonics' sines.
constexpr std::size_t kTableSize = 4096;

// The extra entry repeats the start of the cycle, so interpolation can read i + 1 without
// wrapping. Tables are indexed by the enum's value, so a new Wave needs another one here.
struct WaveTables {
  std::array<std::array<float, kTableSize + 1>, 5> tables{};
  WaveTables() {
    for (std::size_t w = 0; w < tables.size(); ++w)
      for (std::size_t i = 0; i <= kTableSize; ++i)
        tables[w][i] = static_cast<float>(
            WaveFormula(static_cast<Wave>(w), static_cast<double>(i) / kTableSize));
  }
};

double WaveAt(Wave wave, double phase) {
  // Built once, on the first call, so the first sound made pays for filling the tables.
  static const WaveTables waves;
  const auto& table = waves.tables[static_cast<std::size_t>(wave)];
  const double x = Wrap01(phase) * kTableSize;
  const auto i = static_cast<std::size_t>(x);
  const double frac = x - static_cast<double>(i);
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// One-pole low-pass coefficient for a cut-off frequency.
double LowPassCoefficient(double hz) {
  // The result is the share of the gap to the input closed per sample; a higher cut-off brings it
  // nearer to 1. The clamp keeps the cut-off below half the sample rate.
  return 1.0 - std::exp(-kTwoPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate);
}

}  // namespace

// Note 69 is 440 Hz and every 12 steps double it: 81 gives 880, 57 gives 220.
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::uint32_t SeedFor(std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name) {
    // The unsigned cast gives bytes above 127 the same hash whether or not char is signed.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash == 0 ? 1u : hash;
}

// Channel counts other than 2 become mono, and a negative length gives an empty buffer. A zero
// seed is replaced because xorshift would stay at zero forever. data_ is sized from channels_ and
// frames_, so the class must declare those two before it.
Buffer::Buffer(double seconds, int channels, std::uint32_t seed, bool measureOnly)
    : channels_(channels == 2 ? 2 : 1),
      measureOnly_(measureOnly),
      frames_(static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kRate))),
      data_(measureOnly ? 0 : frames_ * static_cast<std::size_t>(channels_), 0.0f),
      state_(seed == 0 ? 1u : seed) {}

float Buffer::RandomSigned() { return static_cast<float>(Random01() * 2.0 - 1.0); }

double Buffer::Random01() {
  // xorshift32: small, fast and the same everywhere.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The state is never zero, so the result lies strictly between 0 and 1.
  return static_cast<double>(state_) / 4294967296.0;
}

Buffer::Pan Buffer::PanFor(float pan) const {
  if (channels_ == 1) return Pan{1.0f, 0.0f};
  // Equal-power pan, scaled so the centre keeps full level on both sides.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
  // At the centre both sides get 1.0; fully left gives about 1.414 and 0.
  return Pan{static_cast<float>(std::cos(angle) * std::numbers::sqrt2),
             static_cast<float>(std::sin(angle) * std::numbers::sqrt2)};
}

void Buffer::Put(std::size_t frame, float value, Pan pan) {
  // Sounds may run past the end of the buffer; the excess is dropped here.
  if (frame >= frames_) return;
  if (channels_ == 1) {
    data_[frame] += value;
    return;
  }
  data_[2 * frame] += value * pan.left;
  data_[2 * frame + 1] += value * pan.right;
}

void Buffer::Add(const Tone& tone) {
  if (measureOnly_) return;
  if (tone.wave == Wave::Bell) {
    // Partials of a struck bar: the overtones are inharmonic and fade faster than the root.
    static constexpr double kRatio[] = {1.0, 2.0, 2.76, 5.4};
    static constexpr float kLevel[] = {1.0f, 0.32f, 0.2f, 0.08f};
    static constexpr double kDecay[] = {1.0, 0.6, 0.4, 0.22};
    for (int i = 0; i < 4; ++i) {
      Tone partial = tone;
      partial.wave = Wave::Sine;
      partial.frequency = tone.frequency * kRatio[i];
      partial.glideTo = tone.glideTo > 0.0 ? tone.glideTo * kRatio[i] : 0.0;
      // The four levels add up to 1.6, so the partials together can't exceed the tone's amplitude.
      partial.amplitude = tone.amplitude * kLevel[i] / 1.6f;
      partial.decay = tone.decay > 0.0 ? tone.decay * kDecay[i] : 0.0;
      // Overtones close to or above half the sample rate would alias to wrong pitches, so they are
      // left out. Each partial is a Sine, so the recursion goes one level deep.
      if (partial.frequency * 2.2 < kRate) Add(partial);
    }
    return;
  }
  const auto first = static_cast<std::size_t>(std::llround(std::max(0.0, tone.start) * kRate));
  const auto count = static_cast<std::size_t>(std::llround(tone.length * kRate));
  const Pan pan = PanFor(tone.pan);
  // Decay and glide advance by a constant factor per sample instead of an exp or pow each.
  const double decayStep = tone.decay > 0.0 ? std::exp(-1.0 / (tone.decay * kRate)) : 1.0;
  // Equal ratios per sample make the glide even in pitch: from 200 to 800 Hz it passes 400
  // halfway.
  const double glideStep =
      tone.glideTo > 0.0 && count > 0
          ? std::pow(tone.glideTo / tone.frequency, 1.0 / static_cast<double>(count))
          : 1.0;
  double decayed = 1.0;
  double hz = tone.frequency;
  double phase = 0.0;
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / kRate;
    double env = decayed;
    // `decayed` stands still during the attack, so the decay starts from full level when the
    // attack ends.
    if (tone.attack > 0.0 && t < tone.attack)
      env = Rise(t / tone.attack);
    else
      decayed *= decayStep;
    if (tone.release > 0.0 && tone.length - t < tone.release)
      env *= (tone.length - t) / tone.release;
    Put(first + n, static_cast<float>(tone.amplitude * env * WaveAt(tone.wave, phase)), pan);
    double now = hz;
    // Vibrato bends a copy of the frequency, so its swings don't build up in the glide.
    if (tone.vibratoHz > 0.0) now *= 1.0 + tone.vibratoDepth * FastSin(tone.vibratoHz * t);
    // The phase is accumulated instead of computed as frequency times time, so a changing pitch
    // doesn't make the wave jump.
    phase += now / kRate;
    if (phase >= 1.0) phase -= 1.0;
    hz *= glideStep;
  }
}

void Buffer::Add(const NoiseBurst& burst) {
  if (measureOnly_) return;
  const auto first = static_cast<std::size_t>(std::llround(std::max(0.0, burst.start) * kRate));
  const auto count = static_cast<std::size_t>(std::llround(burst.length * kRate));
  const double lowEnd = burst.lowHzEnd > 0.0 ? burst.lowHzEnd : burst.lowHz;
  const double highEnd = burst.highHzEnd > 0.0 ? burst.highHzEnd : burst.highHz;
  // A band as the difference of two low-passes; narrower bands are quieter, so lift them.
  const double width = std::max(0.02, (burst.highHz - burst.lowHz) / (kRate / 2.0));
  // The 0.02 floor on the width caps the boost at about 6.4, however narrow the band is.
  const double lift = 0.9 / std::sqrt(width);
  const Pan pan = PanFor(burst.pan);
  // A fixed band keeps its two coefficients, which saves two exponentials per sample.
  const bool sweeps = lowEnd != burst.lowHz || highEnd != burst.highHz;
  double upperCoefficient = LowPassCoefficient(burst.highHz);
  double lowerCoefficient = LowPassCoefficient(burst.lowHz);
  double upper = 0.0, lower = 0.0;
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double along = burst.length > 0.0 ? t / burst.length : 0.0;
    if (sweeps) {
      upperCoefficient = LowPassCoefficient(burst.highHz + (highEnd - burst.highHz) * along);
      lowerCoefficient = LowPassCoefficient(burst.lowHz + (lowEnd - burst.lowHz) * along);
    }
    // A number is drawn even for samples that Put drops, so the noise of later bursts doesn't
    // depend on where this one was cut off.
    const double white = RandomSigned();
    upper += upperCoefficient * (white - upper);
    lower += lowerCoefficient * (white - lower);
    const double env = Envelope(t, burst.length, burst.attack, burst.decay, burst.release);
    Put(first + n, static_cast<float>(burst.amplitude * env * lift * (upper - lower)), pan);
  }
}

void Buffer::AddDrone(double loopSeconds, double frequency, float amplitude, Wave wave,
                      double tremoloHz, double tremoloDepth) {
  if (measureOnly_) return;
  // Whole cycles make the end of the loop meet its start: 110.3 Hz over 4 s is 441.2 cycles,
  // rounded to 441, or 110.25 Hz. loopSeconds must be above zero, as it is divided by.
  const double cycles = std::max(1.0, std::round(frequency * loopSeconds));
  const double hz = cycles / loopSeconds;
  const double tremolo =
      tremoloHz > 0.0 ? std::max(1.0, std::round(tremoloHz * loopSeconds)) / loopSeconds : 0.0;
  // Only the loop itself: anything past it would be folded back on top of the start.
  const auto loopFrames =
      std::min(frames_, static_cast<std::size_t>(std::llround(loopSeconds * kRate)));
  for (std::size_t n = 0; n < loopFrames; ++n) {
    const double t = static_cast<double>(n) / kRate;
    double level = amplitude;
    // The quarter-cycle offset starts the tremolo at full level; half a tremolo cycle later it is
    // down to 1 - tremoloDepth.
    if (tremolo > 0.0) level *= 1.0 - tremoloDepth * 0.5 * (1.0 - FastSin(tremolo * t + 0.25));
    Put(n, static_cast<float>(level * WaveAt(wave, hz * t)), PanFor(0.0f));
  }
}

void Buffer::FoldInto(double seconds) {
  const auto loop = static_cast<std::size_t>(std::llround(seconds * kRate));
  if (loop == 0 || loop >= frames_) return;
  // The length shrinks just as for a real buffer, so a measured clip and a rendered one agree in
  // frames.
  if (measureOnly_) {
    frames_ = loop;
    return;
  }
  const auto ch = static_cast<std::size_t>(channels_);
  // Reads stay at or beyond `loop` and writes stay below it, so nothing is folded twice. A tail
  // longer than the loop wraps repeatedly: with a loop of 1000, frame 2300 adds to frame 300.
  for (std::size_t n = loop; n < frames_; ++n)
    for (std::size_t c = 0; c < ch; ++c) data_[(n % loop) * ch + c] += data_[n * ch + c];
  frames_ = loop;
  data_.resize(loop * ch);
}

void Buffer::FadeEdges(double inSeconds, double outSeconds) {
  if (measureOnly_) return;
  const auto ch = static_cast<std::size_t>(channels_);
  const auto in = std::min(frames_, static_cast<std::size_t>(inSeconds * kRate));
  const auto out = std::min(frames_, static_cast<std::size_t>(outSeconds * kRate));
  for (std::size_t n = 0; n < in; ++n)
    for (std::size_t c = 0; c < ch; ++c)
      data_[n * ch + c] *= static_cast<float>(n) / static_cast<float>(in);
  // Counted back from the end, so the very last frame becomes exactly zero. Where both fades
  // overlap, their factors multiply.
  for (std::size_t n = 0; n < out; ++n)
    for (std::size_t c = 0; c < ch; ++c)
      data_[(frames_ - 1 - n) * ch + c] *= static_cast<float>(n) / static_cast<float>(out);
}

float Buffer::Peak() const {
  float peak = 0.0f;
  for (float v : data_) peak = std::max(peak, std::abs(v));
  return peak;
}

void Buffer::NormalizePeak(float peak) {
  const float current = Peak();
  // A silent or measure-only buffer has no peak to scale by, and going on would divide by zero.
  if (current <= 0.0f) return;
  // One factor for both channels keeps the stereo balance. It can raise as well as lower: a peak
  // of 0.5 brought to 0.8 is scaled by 1.6.
  const float scale = peak / current;
  for (float& v : data_) v *= scale;
}

ClipRef Buffer::ToClip(std::string name) const {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kSampleRate;
  clip->channels = channels_;
  clip->samples = data_;
  // Without samples the clip needs this count for its length; Mixer::FillSamples later checks the
  // delivered samples against it.
  if (measureOnly_) clip->standInFrames = frames_;
  return clip;
}

}  // namespace kx::audio::synth
