/*
 * Checks the synthesized sound clips by measuring their samples, with no listening and no sound
 * device. One bank is made on first use and shared by the tests, which read it and never change
 * it. Small helpers reduce a clip to a number (its peak, its roughest step, a hash of its bits),
 * and the tests hold those numbers against limits or recorded rows. The order of the bank matters,
 * since names and recorded rows are matched to clips by index.
 */
#include "device/sound_recipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace kx::audio;
using namespace Kestrix::sound_recipes;

// The bank takes a moment to make; every test here reads the same copy.
const std::vector<ClipRef>& Bank() {
  // Built on the first call and kept until the program ends. Returning a reference matters to the
  // searches below, which take begin() and end() from two separate calls and need both to belong
  // to the same vector.
  static const std::vector<ClipRef> bank = SynthesizeSoundBank();
  return bank;
}

// Uses the absolute value, so a deep negative swing counts as much as a positive one. A clip
// without samples gives 0, which fails the audibility check.
float Peak(const AudioClip& clip) {
  float peak = 0.0f;
  for (float v : clip.samples) peak = std::max(peak, std::abs(v));
  return peak;
}

// Largest step between neighbouring frames inside the clip, over both channels.
float LargestStep(const AudioClip& clip) {
  // Samples of the channels are interleaved, so the neighbour in the same channel lies ch places
  // back: in stereo, sample 2 is compared with 0 and sample 3 with 1, never left with right.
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
  // Must hold before the loop, which uses one index for the bank, the name list and the expected
  // names.
  ASSERT_EQ(Bank().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(SoundBankNames()[i], expected[i]);
    ASSERT_NE(Bank()[i], nullptr);
    EXPECT_EQ(Bank()[i]->name, expected[i]);
  }
  // An unknown name gives null, not a silent or substitute clip.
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
    // Needed besides the peak limits: std::max(peak, NaN) keeps the old peak, so Peak alone would
    // pass over a NaN sample.
    for (float v : clip->samples) ASSERT_TRUE(std::isfinite(v));
    const auto ch = static_cast<std::size_t>(clip->channels);
    // Loops and one-shots need different ends. A loop is heard across its joint and may start at
    // any level, while a one-shot begins and stops against silence, where a jump would click.
    if (SoundBankLoops(clip->name)) {
      // The joint from the last frame back to the first is no rougher than the sound itself.
      for (std::size_t c = 0; c < ch; ++c) {
        // size - ch + c is channel c's sample in the last frame. With 8 stereo samples that is 6
        // for the left and 7 for the right, compared with samples 0 and 1.
        const float joint =
            std::abs(clip->samples[c] - clip->samples[clip->samples.size() - ch + c]);
        // The smaller of two limits applies: a rough clip is still held to 0.05, and a smooth one
        // to its own largest step.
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
  // Made alone here but as one of many in the bank, so equal samples show that a clip does not
  // depend on what was synthesized before it.
  const ClipRef again = SynthesizeClip("confetti");
  const auto& first = *std::find_if(Bank().begin(), Bank().end(),
                                    [](const ClipRef& c) { return c->name == "confetti"; });
  EXPECT_EQ(again->samples, first->samples);
}

// FNV-1a over the bits of every sample: any change to any sample changes it.
std::uint64_t SampleHash(const AudioClip& clip) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const float v : clip.samples) {
    // Hashing the bits instead of the value also tells 0.0 from -0.0, which compare equal as
    // floats.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    // Takes the four bytes lowest first by shifting, so the hash does not depend on the byte order
    // of the machine.
    for (int shift = 0; shift < 32; shift += 8) {
      hash ^= (bits >> shift) & 0xffu;
      hash *= 0x100000001b3ull;
    }
  }
  return hash;
}

TEST(SoundBank, EveryClipKeepsItsSamples) {
  // The bank as it was tuned by ear. A rework of the recipes' code must leave every sample as
  // it was; a sound retuned on purpose changes its row here, in the same commit.
  struct Kept {
    std::string_view name;
    std::size_t frames;
    std::uint64_t hash;
  };
  // Rows stand in bank order because they are compared by index. The hash has no tolerance: a
  // difference in the last bit of one sample fails its row.
  const Kept kept[] = {
      {"MusicGame", 384000, 0xe5ca4811cd1e27bbull},
      {"MusicBooster", 307200, 0x5db64052ed9e090cull},
      {"tap", 3840, 0xde6b1581b91d7ea1ull},
      {"beep", 15360, 0x2f143a745c0a9a1cull},
      {"confetti", 60000, 0xf06b5f4a5fc7d365ull},
      {"counterMachine", 48000, 0x78eb883d5960ddd5ull},
      {"flipBill", 9600, 0x3e5cca646d5ab2f6ull},
      {"flipBillFast", 5760, 0x9e53aa525b7d9d2aull},
      {"gift", 52800, 0x7f58065cd0ce40d8ull},
      {"goldTime", 72000, 0x3db431317cd5cd5bull},
      {"goldTimeCollect", 16800, 0x2cdff62648cf23ebull},
      {"notUpgrade", 20160, 0x90dc0475d914c7a1ull},
      {"popup", 10560, 0x3822b6dfe69db095ull},
      {"robotHand", 29760, 0xa569ee2c6400c9a3ull},
      {"slide", 21600, 0x11ccb102045b0fdeull},
      {"upgradeSlot", 45600, 0xe4ce22a7ecd8378cull},
      {"upgradeUI", 26400, 0xce7ae4797df82b57ull},
      {"earnBooster", 28800, 0x2a55ff36df41ee69ull},
      {"land", 8640, 0x812183c96b291b38ull},
      {"wheelStart", 172800, 0x43744a8b8ecd4da4ull},
      {"wheelEnd", 57600, 0x6b138955954c8da9ull},
  };
  ASSERT_EQ(std::size(kept), Bank().size());
  for (std::size_t i = 0; i < Bank().size(); ++i) {
    const AudioClip& clip = *Bank()[i];
    SCOPED_TRACE(clip.name);
    EXPECT_EQ(clip.name, kept[i].name);
    EXPECT_EQ(clip.frames(), kept[i].frames);
    // On failure the message prints the clip's current values in the form of a table row, ready to
    // replace the old one after a deliberate retune. std::hex comes after the frame count, which
    // therefore stays decimal.
    EXPECT_EQ(SampleHash(clip), kept[i].hash) << "now {\"" << clip.name << "\", " << clip.frames()
                                              << ", 0x" << std::hex << SampleHash(clip) << "ull},";
  }
}

}  // namespace
