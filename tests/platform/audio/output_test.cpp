/*
 * Drives a Mixer through SilentOutput with chosen time steps and checks the frame count and voice
 * state, so playback can be tested with no audio device.
 */
#include "platform/audio/output.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kx::audio;

TEST(SilentOutput, ManyShortAdvancesAddUpExactly) {
  Mixer mixer;
  SilentOutput output(mixer);
  for (int i = 0; i < 60; ++i) output.Advance(1.0 / 60.0);
  EXPECT_EQ(mixer.FramesElapsed(), 48000u);
  // A seventh of a second is 6857.14 frames, so the fraction has to carry over between calls to
  // land on 96000.
  for (int i = 0; i < 7; ++i) output.Advance(1.0 / 7.0);
  EXPECT_EQ(mixer.FramesElapsed(), 96000u);
  output.Advance(-1.0);
  EXPECT_EQ(mixer.FramesElapsed(), 96000u);
  EXPECT_FALSE(output.HasDevice());
}

TEST(SilentOutput, MovesVoicesOnWithoutADevice) {
  Mixer mixer;
  SilentOutput output(mixer);
  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(kSampleRate / 2, 0.1f);  // half a second
  VoiceHandle voice = mixer.CreateVoice();
  mixer.SetClip(voice, clip);
  mixer.PlayDelayed(voice, 0.1f);
  output.Advance(0.35);
  EXPECT_NEAR(mixer.Time(voice), 0.25f, 1e-4f);
  // 0.35 s less the 0.1 s delay left 0.25 s played, so this step reaches the clip's end.
  output.Advance(0.25);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

}  // namespace
