// AudioSystem: hooks an audio output into the engine's frame, so the silent output moves the
// voices on by each frame's real time. With a device output it does nothing (the device's
// clock drives the mix). Register it with Engine::AddSystem; it must outlive that.
#pragma once

#include "platform/audio/output.h"
#include "platform/engine/engine.h"

namespace kx::audio {

class AudioSystem final : public kx::engine::EngineSystem {
 public:
  explicit AudioSystem(AudioOutput& output) : output_(&output) {}
  void Frame(float unscaledSeconds) override { output_->Advance(unscaledSeconds); }
  // Moves the game's sound to another output (the sound card opened after the first frame).
  void SetOutput(AudioOutput& output) { output_ = &output; }

 private:
  AudioOutput* output_;
};

}  // namespace kx::audio
