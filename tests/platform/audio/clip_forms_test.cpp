// The sound bank's clip forms: silent stand-ins of the exact length (for runs without a sound
// card), 16-bit samples that sound as the float ones do, and a stand-in filled while it plays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "device/sound_recipes.h"
#include "platform/audio/mixer.h"

namespace {

using namespace kx::audio;
using namespace Kestrix::sound_recipes;

// Runs over the whole sound bank, so a recipe whose measured length drifts from its synthesized
// one is named by the trace.
TEST(ClipForms, AStandInHasTheNameChannelsAndLengthOfTheClipButNoSamples) {
  for (std::string_view name : SoundBankNames()) {
    SCOPED_TRACE(std::string(name));
    const ClipRef made = SynthesizeClip(name);
    const ClipRef standIn = MeasureClip(name);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->name, made->name);
    EXPECT_EQ(standIn->channels, made->channels);
    EXPECT_EQ(standIn->sampleRate, made->sampleRate);
    EXPECT_EQ(standIn->frames(), made->frames());
    EXPECT_FALSE(standIn->HasSamples());
    // The size counts single samples, not frames, so a stereo clip has two for each frame in both
    // forms.
    EXPECT_EQ(SynthesizePcm16(name).size(), made->samples.size());
  }
  // An unknown name is answered with null or an empty list, not with an empty clip.
  EXPECT_EQ(MeasureClip("trumpet"), nullptr);
  EXPECT_TRUE(SynthesizePcm16("trumpet").empty());
}

// Full scale is 32767 on both sides: 0.5 gives 16383.5, which rounds away from zero to 16384, and
// -2 clamps to -32767, so -32768 is not produced.
TEST(ClipForms, SixteenBitSamplesRoundToTheNearestStepAndClampAtFullScale) {
  const std::vector<float> in{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, 1.0f / 32767.0f};
  const std::vector<std::int16_t> expected{0, 16384, -16384, 32767, -32767, 32767, -32767, 1};
  EXPECT_EQ(ToPcm16(in), expected);
}

// A looping mono voice on a clip that has a length but no samples, already playing when each test
// starts.
class StandInVoice : public testing::Test {
 protected:
  static constexpr std::size_t kFrames = 4800;  // a tenth of a second

  StandInVoice() {
    clip->name = "hum";
    clip->channels = 1;
    clip->standInFrames = kFrames;
    voice = mixer.CreateVoice();
    mixer.SetClip(voice, clip);
    mixer.SetLoop(voice, true);
    mixer.Play(voice);
  }

  // The buffer holds a left and a right value for each frame, and the peak is taken over both.
  float RenderPeak(std::size_t frames) {
    std::vector<float> out(2 * frames);
    mixer.Render(out.data(), frames);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
  }

  Mixer mixer;
  // The test and the voice share this one clip, so samples filled in through it reach the voice
  // while it plays.
  std::shared_ptr<AudioClip> clip = std::make_shared<AudioClip>();
  VoiceHandle voice;
};

TEST_F(StandInVoice, PlaysSilenceAndMovesOnLikeTheClip) {
  EXPECT_FLOAT_EQ(mixer.ClipLength(voice), 0.1f);
  EXPECT_EQ(RenderPeak(1200), 0.0f);
  EXPECT_NEAR(mixer.Time(voice), 0.025f, 1e-6f);
  EXPECT_TRUE(mixer.IsPlaying(voice));
}

// 1200 of the 4800 frames pass in silence, leaving the voice at 0.025 s. After the fill, 16384
// sounds as about half of full scale.
TEST_F(StandInVoice, IsHeardFromWhereItIsOnceItsSamplesCome) {
  RenderPeak(1200);
  mixer.FillSamples(*clip, std::vector<std::int16_t>(kFrames, 16384));
  EXPECT_NEAR(mixer.Time(voice), 0.025f, 1e-6f) << "filling does not move the voice";
  EXPECT_NEAR(RenderPeak(100), 0.5f, 1e-4f);
}

TEST_F(StandInVoice, SamplesOfTheWrongLengthAreRefused) {
  mixer.FillSamples(*clip, std::vector<std::int16_t>(kFrames - 1, 16384));
  EXPECT_FALSE(clip->HasSamples());
  EXPECT_EQ(RenderPeak(100), 0.0f);
}

TEST(ClipForms, ASixteenBitClipMixesLikeItsFloatOriginal) {
  const ClipRef original = SynthesizeClip("confetti");
  auto sixteen = std::make_shared<AudioClip>();
  sixteen->name = original->name;
  sixteen->channels = original->channels;
  sixteen->pcm16 = ToPcm16(original->samples);
  Mixer mixer;
  // Both renders use the same mixer, so each voice is destroyed before the next render; otherwise
  // the first clip could still sound under the second.
  const auto render = [&mixer](ClipRef clip) {
    VoiceHandle voice = mixer.CreateVoice();
    mixer.SetClip(voice, std::move(clip));
    mixer.Play(voice);
    std::vector<float> out(2 * 2400);
    mixer.Render(out.data(), 2400);
    mixer.DestroyVoice(voice);
    return out;
  };
  const std::vector<float> a = render(original);
  const std::vector<float> b = render(sixteen);
  float largest = 0.0f;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  // Rounding moves a sample by at most half a step, so the two mixes must stay less than one
  // 16-bit step apart.
  EXPECT_LT(largest, 1.0f / 32767.0f);
}

}  // namespace
