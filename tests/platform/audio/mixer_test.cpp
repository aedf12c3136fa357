/*
 * Drives a mixer without a sound device: voices play clips into groups, and the tests either
 * render frames into a buffer or skip over them. Clips of one constant value turn each output
 * sample into a direct reading of the gain. Rendering and skipping both advance the voices, so
 * positions are checked against the number of frames passed. Together the tests fix how gains
 * multiply and ramp, when a voice counts as playing, and what a handle means after its voice is
 * gone.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace kx::audio;

// A clip holding one constant value, so a mix shows exactly the gain applied to it.
ClipRef ConstantClip(float seconds, float value = 0.5f, int channels = 1,
                     int sampleRate = kSampleRate, float rightValue = 0.0f) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "constant";
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  // Rounded, not cut off: a decimal such as 0.3 is inexact in binary, and cutting off could lose a
  // frame.
  const auto frames = static_cast<std::size_t>(std::lround(seconds * sampleRate));
  for (std::size_t i = 0; i < frames; ++i) {
    clip->samples.push_back(value);
    if (channels == 2) clip->samples.push_back(rightValue);
  }
  return clip;
}

std::size_t Frames(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

TEST(AudioDecibels, ConvertsBothWays) {
  struct Case {
    float decibels;
    float gain;
  };
  // The gain is 10^(dB/20), so -40 dB gives 0.01. From -80 dB down the expected gain is silence.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{20.0f, 10.0f},
                        Case{-40.0f, 0.01f}, Case{-80.0f, 0.0f}, Case{-120.0f, 0.0f}}) {
    EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, 1e-4f) << c.decibels << " dB";
  }
  // The logarithm of 0 has no finite value, so the answer is the silence floor.
  EXPECT_FLOAT_EQ(GainToDecibels(0.0f), kSilenceDb);
  EXPECT_NEAR(GainToDecibels(0.5f), -6.0206f, 1e-3f);
}

// Two groups under the master, each with its volume exposed. The parameter for the group "Music"
// is called "BGM", so SetFloat needs that name and not the group's.
class MixerTest : public testing::Test {
 protected:
  MixerTest() {
    music = mixer.AddGroup("Music");
    sfx = mixer.AddGroup("SFX");
    mixer.ExposeVolume("BGM", music);
    mixer.ExposeVolume("SFX", sfx);
  }

  // Renders `seconds` and answers the left channel of the last frame.
  float RenderLast(double seconds) {
    std::vector<float> out(2 * Frames(seconds));
    mixer.Render(out.data(), Frames(seconds));
    // Two floats make a frame, so the last left sample is the last but one in the buffer. Reading
    // at the end also lets a gain ramp finish first.
    return out[out.size() - 2];
  }

  VoiceHandle PlayingVoice(ClipRef clip, MixerGroup group, bool loop = false) {
    VoiceHandle voice = mixer.CreateVoice();
    mixer.SetClip(voice, std::move(clip));
    mixer.SetLoop(voice, loop);
    mixer.SetOutput(voice, group);
    mixer.Play(voice);
    return voice;
  }

  Mixer mixer;
  MixerGroup music, sfx;
};

TEST_F(MixerTest, GroupsAreNamedOnceUnderMaster) {
  EXPECT_EQ(mixer.Master().name(), "Master");
  EXPECT_EQ(music.name(), "Music");
  EXPECT_EQ(mixer.AddGroup("Music"), music);
  EXPECT_EQ(mixer.FindGroup("SFX"), sfx);
  EXPECT_FALSE(mixer.FindGroup("Voice"));
}

TEST_F(MixerTest, ExposedParametersReadBackClampedAndUnknownOnesAreRefused) {
  // Starts away from 0, so the 0 read below must have come from the mixer.
  float db = 1.0f;
  ASSERT_TRUE(mixer.GetFloat("BGM", db));
  EXPECT_FLOAT_EQ(db, 0.0f);
  EXPECT_TRUE(mixer.SetFloat("BGM", -200.0f));
  mixer.GetFloat("BGM", db);
  EXPECT_FLOAT_EQ(db, kSilenceDb);
  EXPECT_FALSE(mixer.SetFloat("Voices", 0.0f));
  // A refused read must leave the caller's variable as it was.
  db = 7.0f;
  EXPECT_FALSE(mixer.GetFloat("Voices", db));
  EXPECT_FLOAT_EQ(db, 7.0f);
}

// The factors multiply: clip 0.5 times volume 0.5 is 0.25, the group at -6.0206 dB halves it to
// 0.125, and the master halves it again to 0.0625.
TEST_F(MixerTest, GainIsVolumeTimesGroupAndAncestors) {
  VoiceHandle voice = PlayingVoice(ConstantClip(1.0f), sfx, true);
  mixer.SetVolume(voice, 0.5f);
  EXPECT_NEAR(RenderLast(0.01), 0.25f, 1e-6f);

  mixer.SetFloat("SFX", -6.0206f);
  EXPECT_NEAR(RenderLast(0.01), 0.125f, 1e-5f);

  mixer.ExposeVolume("Master", mixer.Master());
  mixer.SetFloat("Master", -6.0206f);
  EXPECT_NEAR(RenderLast(0.01), 0.0625f, 1e-5f);
}

// A mute reaches a voice that is already playing, without restarting it, and lifting the
// mute brings the same sound back where it has got to.
TEST_F(MixerTest, MuteAppliesToPlayingVoiceWithoutRestart) {
  VoiceHandle voice = PlayingVoice(ConstantClip(4.0f), music, true);
  RenderLast(0.5);
  mixer.SetFloat("BGM", kSilenceDb);
  EXPECT_FLOAT_EQ(RenderLast(0.5), 0.0f);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  // Half a second heard plus half a second muted: a muted voice keeps moving.
  EXPECT_NEAR(mixer.Time(voice), 1.0f, 1e-4f);

  mixer.SetFloat("BGM", 0.0f);
  EXPECT_NEAR(RenderLast(0.5), 0.5f, 1e-6f);
  EXPECT_NEAR(mixer.Time(voice), 1.5f, 1e-4f);
}

TEST_F(MixerTest, GainChangesRampInsteadOfStepping) {
  PlayingVoice(ConstantClip(1.0f), sfx, true);
  // Lets the voice sound at its full 0.5 first, so that the mute has something to ramp down from.
  RenderLast(0.01);
  mixer.SetFloat("SFX", kSilenceDb);
  std::vector<float> out(2 * 480);
  mixer.Render(out.data(), 480);
  EXPECT_GT(out[0], 0.4f);  // first frame: barely down
  EXPECT_LT(out[0], 0.5f);
  EXPECT_GT(out[2 * 100], 0.0f);  // still fading a hundred frames in
  // The ramp must have reached exact silence by the last of the 480 frames, not just come near it.
  EXPECT_FLOAT_EQ(out[2 * 479], 0.0f);
}

TEST_F(MixerTest, VoiceWithoutGroupIgnoresGroupVolumes) {
  PlayingVoice(ConstantClip(1.0f), MixerGroup{}, true);
  mixer.SetFloat("SFX", kSilenceDb);
  mixer.SetFloat("BGM", kSilenceDb);
  EXPECT_NEAR(RenderLast(0.01), 0.5f, 1e-6f);
}

TEST_F(MixerTest, PlayingAgainRestartsTheSameVoice) {
  VoiceHandle voice = PlayingVoice(ConstantClip(1.0f), sfx);
  mixer.Skip(Frames(0.3));
  EXPECT_NEAR(mixer.Time(voice), 0.3f, 1e-4f);
  mixer.Play(voice);
  EXPECT_FLOAT_EQ(mixer.Time(voice), 0.0f);
  EXPECT_EQ(mixer.PlayingCount(), 1u);
  // Restarted, so it still has its whole length to go.
  mixer.Skip(Frames(0.9));
  EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, DelayedStartWaitsExactlyThenPlaysFromTheStart) {
  VoiceHandle voice = mixer.CreateVoice();
  mixer.SetClip(voice, ConstantClip(0.5f));
  mixer.PlayDelayed(voice, 0.25f);
  EXPECT_TRUE(mixer.IsPlaying(voice));  // scheduled counts as playing

  std::vector<float> out(2 * Frames(0.3));
  mixer.Render(out.data(), Frames(0.3));
  const std::size_t startFrame = Frames(0.25);
  // The delay is exact to the frame: silence in the frame before the start, then the full 0.5 at
  // once with no fade in.
  EXPECT_FLOAT_EQ(out[2 * (startFrame - 1)], 0.0f);
  EXPECT_FLOAT_EQ(out[2 * startFrame], 0.5f);
  EXPECT_NEAR(mixer.Time(voice), 0.05f, 1e-4f);

  // Of the 0.5 s clip 0.05 s has played, so 0.45 s is left. One frame less than that still plays,
  // and the next one ends it.
  mixer.Skip(Frames(0.45) - 1);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  mixer.Skip(1);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, StopCancelsAPendingDelayedStart) {
  VoiceHandle voice = mixer.CreateVoice();
  mixer.SetClip(voice, ConstantClip(0.5f));
  mixer.PlayDelayed(voice, 0.2f);
  mixer.Stop(voice);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  // Renders 0.4 s, well past the 0.2 s at which the cancelled start would have been heard.
  EXPECT_FLOAT_EQ(RenderLast(0.4), 0.0f);
}

TEST_F(MixerTest, ClipWithoutLoopEndsButTheVoiceStays) {
  VoiceHandle voice = PlayingVoice(ConstantClip(0.2f), sfx);
  EXPECT_FLOAT_EQ(mixer.ClipLength(voice), 0.2f);
  mixer.Skip(Frames(0.2));
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_TRUE(mixer.IsValid(voice));
  // A voice that has run out goes back to 0 and does not stay at the clip's end.
  EXPECT_FLOAT_EQ(mixer.Time(voice), 0.0f);
  EXPECT_FLOAT_EQ(RenderLast(0.01), 0.0f);
}

TEST_F(MixerTest, LoopingVoiceWrapsAround) {
  VoiceHandle voice = PlayingVoice(ConstantClip(0.4f), sfx, true);
  mixer.Skip(Frames(0.5));
  EXPECT_TRUE(mixer.IsPlaying(voice));
  // 0.5 s into a 0.4 s loop is 0.1 s into its second round.
  EXPECT_NEAR(mixer.Time(voice), 0.1f, 1e-4f);
}

// The queries answer as stopped at once, while the renderer still fades the last sound to 0 within
// 480 frames, so the stop is no sudden jump in the signal.
TEST_F(MixerTest, StopIsImmediateForQueriesAndFadesTheSound) {
  VoiceHandle voice = PlayingVoice(ConstantClip(1.0f), sfx, true);
  RenderLast(0.1);
  mixer.Stop(voice);
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_FLOAT_EQ(mixer.Time(voice), 0.0f);
  std::vector<float> out(2 * 480);
  mixer.Render(out.data(), 480);
  EXPECT_GT(out[0], 0.4f);
  EXPECT_FLOAT_EQ(out[2 * 479], 0.0f);
}

TEST_F(MixerTest, StereoKeepsSidesAndMonoFeedsBoth) {
  PlayingVoice(ConstantClip(1.0f, 0.25f, 2, kSampleRate, -0.5f), MixerGroup{}, true);
  PlayingVoice(ConstantClip(1.0f, 0.125f), MixerGroup{}, true);
  std::vector<float> out(2 * 16);
  mixer.Render(out.data(), 16);
  // Left is 0.25 + 0.125 and right is -0.5 + 0.125: the mono clip goes to both sides at full
  // value.
  EXPECT_FLOAT_EQ(out[0], 0.375f);
  EXPECT_FLOAT_EQ(out[1], -0.375f);
}

TEST_F(MixerTest, MixIsClampedToFullScale) {
  // Three times 0.6 is 1.8, which has to come out as 1.
  for (int i = 0; i < 3; ++i) PlayingVoice(ConstantClip(1.0f, 0.6f), MixerGroup{}, true);
  EXPECT_FLOAT_EQ(RenderLast(0.01), 1.0f);
}

// The clip has 12000 frames for its half second, but Skip counts frames at the mixer's own rate,
// so the position must be converted between the two.
TEST_F(MixerTest, ClipAtAnotherRateKeepsItsLength) {
  VoiceHandle voice = PlayingVoice(ConstantClip(0.5f, 0.5f, 1, 24000), sfx);
  EXPECT_FLOAT_EQ(mixer.ClipLength(voice), 0.5f);
  mixer.Skip(Frames(0.25));
  EXPECT_NEAR(mixer.Time(voice), 0.25f, 1e-4f);
  mixer.Skip(Frames(0.25));
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST_F(MixerTest, RenderAndSkipMoveTimeAlike) {
  VoiceHandle rendered = PlayingVoice(ConstantClip(1.0f), sfx, true);
  RenderLast(0.37);
  const float renderedTime = mixer.Time(rendered);
  // Playing again puts the voice back to 0, so both runs start from the same place.
  mixer.Play(rendered);
  mixer.Skip(Frames(0.37));
  EXPECT_FLOAT_EQ(mixer.Time(rendered), renderedTime);
}

TEST_F(MixerTest, DestroyedVoiceHandleStaysInvalidAfterItsSlotIsReused) {
  VoiceHandle old = PlayingVoice(ConstantClip(1.0f), sfx, true);
  mixer.DestroyVoice(old);
  EXPECT_FALSE(mixer.IsValid(old));
  EXPECT_EQ(mixer.VoiceCount(), 0u);
  EXPECT_FLOAT_EQ(RenderLast(0.01), 0.0f);

  VoiceHandle reused = mixer.CreateVoice();
  // The slot number is the same but the handles differ, which is how a stale handle can be told
  // from the new voice in its slot.
  EXPECT_EQ(reused.index, old.index);
  EXPECT_NE(reused, old);
  // Calls through the stale handle reach nothing.
  mixer.SetClip(old, ConstantClip(1.0f));
  mixer.Play(old);
  EXPECT_FALSE(mixer.IsPlaying(reused));
  EXPECT_EQ(mixer.Clip(reused), nullptr);
  EXPECT_FALSE(mixer.IsPlaying(old));
  EXPECT_FLOAT_EQ(mixer.ClipLength(old), 0.0f);
}

TEST_F(MixerTest, ChangingTheClipStopsTheVoice) {
  VoiceHandle voice = PlayingVoice(ConstantClip(1.0f), sfx, true);
  // The old position means nothing in another clip, so the voice stops and needs a new Play.
  mixer.SetClip(voice, ConstantClip(2.0f));
  EXPECT_FALSE(mixer.IsPlaying(voice));
  EXPECT_FLOAT_EQ(mixer.ClipLength(voice), 2.0f);
}

TEST_F(MixerTest, PlayWithoutClipDoesNothing) {
  VoiceHandle voice = mixer.CreateVoice();
  mixer.Play(voice);
  EXPECT_FALSE(mixer.IsPlaying(voice));
}

}  // namespace
