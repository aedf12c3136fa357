#include "device/sound_recipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace kx::audio;
using namespace Kestrix::sound_recipes;

// The bank takes a moment to make; every test here reads the same copy.
const std::vector<ClipRef>& Bank() {
  static const std::vector<ClipRef> bank = SynthesizeSoundBank();
  return bank;
}

float Peak(const AudioClip& clip) {
  float peak = 0.0f;
  for (float v : clip.samples) peak = std::max(peak, std::abs(v));
  return peak;
}

// Largest step between neighbouring frames inside the clip, over both channels.
float LargestStep(const AudioClip& clip) {
  const auto ch = static_cast<std::size_t>(clip.channels);
  float largest = 0.0f;
  for (std::size_t i = ch; i < clip.samples.size(); ++i)
    largest = std::max(largest, std::abs(clip.samples[i] - clip.samples[i - ch]));
  return largest;
}

TEST(SoundBank, MakesEveryClipOfTheSoundListByName) {
  const std::vector<std::string> expected = {
      "MusicGame", "MusicBooster", "tap",     "beep",        "confetti",        "counterMachine",
      "flipBill",  "flipBillFast", "gift",    "goldTime",    "goldTimeCollect", "notUpgrade",
      "popup",     "robotHand",    "slide",   "upgradeSlot", "upgradeUI",       "earnBooster",
      "land",      "wheelStart",   "wheelEnd"};
  ASSERT_EQ(Bank().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(SoundBankNames()[i], expected[i]);
    ASSERT_NE(Bank()[i], nullptr);
    EXPECT_EQ(Bank()[i]->name, expected[i]);
  }
  EXPECT_EQ(SynthesizeClip("trumpet"), nullptr);
}

TEST(SoundBank, ClipsAreAudibleModestAndClickFree) {
  for (const ClipRef& clip : Bank()) {
    SCOPED_TRACE(clip->name);
    EXPECT_EQ(clip->sampleRate, kSampleRate);
    ASSERT_GT(clip->frames(), 0u);
    const float peak = Peak(*clip);
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 0.8f);
    for (float v : clip->samples) ASSERT_TRUE(std::isfinite(v));
    const auto ch = static_cast<std::size_t>(clip->channels);
    if (SoundBankLoops(clip->name)) {
      // The joint from the last frame back to the first is no rougher than the sound itself.
      for (std::size_t c = 0; c < ch; ++c) {
        const float joint =
            std::abs(clip->samples[c] - clip->samples[clip->samples.size() - ch + c]);
        EXPECT_LE(joint, std::min(0.05f, LargestStep(*clip)));
      }
    } else {
      // One-shots start and end at silence.
      for (std::size_t c = 0; c < ch; ++c) {
        EXPECT_LT(std::abs(clip->samples[c]), 1e-3f);
        EXPECT_LT(std::abs(clip->samples[clip->samples.size() - ch + c]), 1e-3f);
      }
    }
  }
}

TEST(SoundBank, MusicBedsAreStereoLoopsOfAFewSeconds) {
  for (std::string_view name : {"MusicGame", "MusicBooster"}) {
    SCOPED_TRACE(std::string(name));
    const ClipRef clip = *std::find_if(Bank().begin(), Bank().end(),
                                       [&](const ClipRef& c) { return c->name == name; });
    EXPECT_TRUE(SoundBankLoops(name));
    EXPECT_EQ(clip->channels, 2);
    EXPECT_GE(clip->length(), 4.0f);
    EXPECT_LE(clip->length(), 10.0f);
  }
  EXPECT_TRUE(SoundBankLoops("counterMachine"));
  EXPECT_FALSE(SoundBankLoops("tap"));
}

TEST(SoundBank, SameNameMakesTheSameSamples) {
  const ClipRef again = SynthesizeClip("confetti");
  const auto& first = *std::find_if(Bank().begin(), Bank().end(),
                                    [](const ClipRef& c) { return c->name == "confetti"; });
  EXPECT_EQ(again->samples, first->samples);
}

}  // namespace
