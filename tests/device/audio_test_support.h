// A small audio world for the handler's tests: settings in a fresh folder, a mixer with the
// game's groups moved on by a silent output, and an engine stepped with an exact frame time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "device/default_audio.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output.h"
#include "platform/engine/engine.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"

namespace Kestrix::testing_audio {

// A clip of a constant level, so renders show exactly what the mix does to it.
inline kx::audio::ClipRef MakeClip(std::string name, float seconds, float level = 0.5f) {
  auto clip = std::make_shared<kx::audio::AudioClip>();
  clip->name = std::move(name);
  clip->samples.assign(static_cast<std::size_t>(seconds * kx::audio::kSampleRate), level);
  return clip;
}

class AudioWorld : public testing::Test {
 protected:
  AudioWorld() {
    static std::atomic<int> counter{0};
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("kx_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    kx::storage::SetDataFolder(folder_);
    kx::storage::ReopenSettings();
    kx::storage::Settings().DeleteAll();
    groups = SetUpGameMixer(mixer);
    engine.AddSystem(system);
  }
  ~AudioWorld() override {
    engine.RemoveSystem(system);
    kx::storage::Settings().DeleteAll();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Steps whole frames of 1/64 s, a frame time binary fractions hold exactly, so game time
  // and output time never drift apart across the moments the tests look at.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 64.0 + 0.5);
    for (int i = 0; i < frames; ++i) engine.Step(1.0f / 64.0f);
  }

  // Mixes a few milliseconds and answers the left channel's last value.
  float Level() {
    float out[2 * 480];
    mixer.Render(out, 480);
    return out[2 * 479];
  }

  float Parameter(const char* name) {
    float db = 123.0f;
    mixer.GetFloat(name, db);
    return db;
  }

  // Declared first: the mixer outlives the engine and the voices on its objects.
  kx::audio::Mixer mixer;
  GameMixerGroups groups;
  kx::audio::SilentOutput output{mixer};
  kx::audio::AudioSystem system{output};
  kx::engine::Engine engine;

 private:
  std::filesystem::path folder_;
};

}  // namespace Kestrix::testing_audio
