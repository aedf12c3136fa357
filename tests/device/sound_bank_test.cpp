// The game's sound bank: silent stand-ins of every clip until a sound card opens, then filled
// with their 16-bit samples on workers.
#include "device/default_audio.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Kestrix {
namespace {

TEST(GameSoundBank, StandsInSilentlyUntilFilledThenHoldsEverySampleInSixteenBits) {
  kx::audio::Mixer mixer;
  SoundBank bank = MakeSoundBank();
  for (const auto& clip : bank.clips) {
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->HasSamples()) << clip->name;
    EXPECT_GT(clip->frames(), 0u) << clip->name;
  }
  const AudioSettings settings = MakeDefaultAudioSettings(mixer, bank);
  EXPECT_EQ(settings.tap.clip, bank.clips[2]) << "the sound list plays the bank's own clips";
  { std::optional<SoundBankFill> fill(FillSoundBank(bank, mixer)); }  // waits for the workers
  for (const auto& clip : bank.clips) {
    SCOPED_TRACE(clip->name);
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_EQ(clip->pcm16.size(), clip->standInFrames * static_cast<std::size_t>(clip->channels));
  }
}

}  // namespace
}  // namespace Kestrix
