/*
 * Runs audio source components inside an engine whose frames drive a silent output, so playback
 * can be tested without a sound card. The fixture registers the audio system with the engine, and
 * the tests look at both ends: the component's own state and the voices it holds in the mixer.
 * Destroying or deactivating things must show up on both.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"

namespace {

using namespace kx::audio;
using kx::engine::Engine;

ClipRef Clip(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "hum";
  // The cast drops any fraction of a sample, so pass lengths that come to whole samples.
  clip->samples.assign(static_cast<std::size_t>(seconds * kSampleRate), 0.2f);
  return clip;
}

class AudioSourceTest : public testing::Test {
 protected:
  AudioSourceTest() { engine.AddSystem(system); }
  // This body runs before the members are destroyed, so the engine is still there to let go of the
  // system.
  ~AudioSourceTest() override { engine.RemoveSystem(system); }

  AudioSourceComponent& Source(kx::engine::GameObject& object, float seconds) {
    auto& source = object.AddComponent<AudioSourceComponent>(mixer);
    source.SetClip(Clip(seconds));
    return source;
  }

  // The mixer outlives the engine and its components.
  Mixer mixer;
  SilentOutput output{mixer};
  AudioSystem system{output};
  Engine engine;
};

TEST_F(AudioSourceTest, EngineFramesMoveThePlaybackOn) {
  auto& source = Source(engine.CreateObject("speaker"), 1.0f);
  source.Play();
  for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);
  EXPECT_NEAR(source.time(), 0.5f, 1e-3f);
  for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);
  // Sixty frames add up to the clip's whole second, and without a loop it ends there.
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheSourceFreesItsVoice) {
  auto& object = engine.CreateObject("speaker");
  auto& source = Source(object, 1.0f);
  source.Play();
  // Copied out first, because the component cannot be asked once it is destroyed.
  const VoiceHandle voice = source.voice();
  ASSERT_TRUE(mixer.IsValid(voice));
  engine.Destroy(source);
  EXPECT_FALSE(mixer.IsValid(voice));
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesEveryVoiceOnIt) {
  auto& object = engine.CreateObject("speaker");
  Source(object, 1.0f).Play();
  Source(object, 1.0f).Play();
  EXPECT_EQ(mixer.VoiceCount(), 2u);
  engine.Destroy(object);
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DeactivatingStopsAndAnInactiveSourceDoesNotPlay) {
  auto& object = engine.CreateObject("speaker");
  auto& source = Source(object, 1.0f);
  source.SetLoop(true);
  source.Play();
  object.SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  object.SetActive(true);
  // Play is called again after reactivating, so nothing here promises that the sound resumes by
  // itself.
  source.Play();
  EXPECT_TRUE(source.isPlaying());
}

}  // namespace
