// Outputs: what pulls sound out of the mixer and moves its time on.
//
// A device output (SDL) opens the sound card and renders the mixer from the device's audio
// callback; the device's own clock moves the voices. The silent output has no device: it
// moves the mixer on by the time it is told (Advance), so a headless run or a test sees
// positions, delays and the ends of clips exactly as a device would, without a sound card.
//
// OpenDeviceOutput tries the device and falls back to the silent output (with one plain log
// line) when none opens, as under CI. The mixer must outlive the output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/mixer.h"

namespace kx::audio {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Called by the game loop with the real (unscaled) time of each frame. A device output
  // ignores it; the silent output moves the mixer on by that much.
  virtual void Advance(double seconds) = 0;
  // True when a sound device is open.
  virtual bool HasDevice() const = 0;
  // A short description for logs ("silent", "SDL: <device>").
  virtual std::string Describe() const = 0;
};

// Moves the mixer on without a device, in whole frames; fractions of a frame carry over to
// the next call, so many short advances add up to exactly the same time as one long one.
class SilentOutput final : public AudioOutput {
 public:
  explicit SilentOutput(Mixer& mixer) : mixer_(mixer) {}
  void Advance(double seconds) override;
  bool HasDevice() const override { return false; }
  std::string Describe() const override { return "silent"; }

 private:
  Mixer& mixer_;
  double carry_ = 0.0;  // frames not yet skipped
};

// Opens the default sound device (stereo float at the mixer's rate) with a callback that
// renders the mixer; answers a SilentOutput when the audio subsystem or the device does not
// open, after logging one plain line saying so.
std::unique_ptr<AudioOutput> OpenDeviceOutput(Mixer& mixer);

}  // namespace kx::audio
