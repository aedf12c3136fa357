/*
 * Drives AudioHandler inside a real engine and mixer with a silent output, stepping time in exact
 * 1/64 s frames. The tests follow two kinds of voice: pooled ones, found by clip name and reused
 * by Play, and one-shots, which overlap and vanish when their clip ends. Others cover callbacks
 * timed by clip length, play lists, and the stored switches that mute the mixer groups or
 * vibration.
 */
#include "device/audio_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/audio_test_support.h"
#include "platform/log/log.h"

namespace Kestrix {
namespace {

using kx::audio::AudioSourceComponent;
using testing_audio::MakeClip;

// Adds a handler and three constant-level clips to the audio world. Their lengths of 0.25, 0.5 and
// 2 s are 16, 32 and 128 whole frames, so clip ends fall on frame boundaries.
class AudioHandlerTest : public testing_audio::AudioWorld {
 protected:
  // The handler is returned before any frame has run, so a test can still change settings that its
  // first frame reads. The engine's object owns it; the reference dies with that object.
  AudioHandler& MakeHandler() {
    auto& object = engine.CreateObject("AudioHandler");
    auto& handler = object.AddComponent<AudioHandler>(mixer);
    handler.musicChannel = groups.music;
    handler.sfxChannel = groups.sfx;
    handler.defaulChannel = groups.sfx;
    return handler;
  }

  // Counts the audio sources on the handler's object. A component marked for destruction can still
  // be in the list, so those are left out.
  std::size_t SourcesOn(const AudioHandler& handler) const {
    std::size_t count = 0;
    for (const auto& c : handler.gameObject().components())
      if (dynamic_cast<AudioSourceComponent*>(c.get()) && !c->IsDestroying()) ++count;
    return count;
  }

  kx::audio::ClipRef tap = MakeClip("tap", 0.25f);
  kx::audio::ClipRef land = MakeClip("land", 0.5f);
  kx::audio::ClipRef music = MakeClip("MusicGame", 2.0f);
};

TEST_F(AudioHandlerTest, BecomesTheInstanceAndRemovesAuthoredSources) {
  auto& object = engine.CreateObject("AudioHandler");
  // Added before the handler, like a source already placed on the object, so the handler has
  // something to remove.
  object.AddComponent<AudioSourceComponent>(mixer);
  auto& handler = object.AddComponent<AudioHandler>(mixer);
  EXPECT_EQ(AudioHandler::instance.get(), &handler);
  EXPECT_EQ(SourcesOn(handler), 0u);
  EXPECT_EQ(mixer.VoiceCount(), 0u);

  engine.Destroy(object);
  EXPECT_FALSE(AudioHandler::instance);
}

TEST_F(AudioHandlerTest, PlayingTwiceRestartsOneVoiceAndLogsEachPlay) {
  AudioHandler& handler = MakeHandler();
  kx::log::Capture log;
  handler.Play(tap, 0.0f, false, 1.0f, {});
  Run(0.125);
  AudioSourceComponent* voice = handler.PooledVoice("tap");
  ASSERT_NE(voice, nullptr);
  EXPECT_NEAR(voice->time(), 0.125f, 1e-4f);

  handler.Play(tap, 0.0f, false, 1.0f, {});
  // The same pointer shows that the second Play rewound the existing voice and did not add
  // another.
  EXPECT_EQ(handler.PooledVoice("tap"), voice);
  EXPECT_FLOAT_EQ(voice->time(), 0.0f);
  EXPECT_EQ(handler.listAudio.size(), 1u);
  EXPECT_EQ(mixer.PlayingCount(), 1u);
  EXPECT_EQ(log.Texts(kx::log::Level::Plain),
            (std::vector<std::string>{"Play = tap", "Play = tap"}));
}

TEST_F(AudioHandlerTest, OneShotsOverlapAndGoAwayWhenTheirClipEnds) {
  AudioHandler& handler = MakeHandler();
  handler.PLayOneShot(land, 1.0f, groups.sfx);
  Run(0.25);
  handler.PLayOneShot(land, 1.0f, groups.sfx);
  EXPECT_EQ(mixer.PlayingCount(), 2u);
  EXPECT_EQ(SourcesOn(handler), 2u);
  EXPECT_TRUE(handler.listAudio.empty());  // one-shots never join the pool

  // 0.3 s rounds down to 19 frames, so the clock is at about 0.547 s: past the first one-shot's
  // end at 0.5, but before the second's at 0.25 + 0.5 = 0.75.
  Run(0.3);  // the first has played its half second
  EXPECT_EQ(SourcesOn(handler), 1u);
  Run(0.25);
  EXPECT_EQ(SourcesOn(handler), 0u);
  EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST_F(AudioHandlerTest, PlayWithoutGroupUsesTheDefaultOneShotStaysOutsideEveryGroup) {
  AudioHandler& handler = MakeHandler();
  handler.Play(tap, 0.0f, false, 1.0f, {});
  EXPECT_EQ(handler.PooledVoice("tap")->output(), groups.sfx);

  handler.PLayOneShot(land, 1.0f, {});
  // With the SFX group silenced, a one-shot routed through it would give a level of 0. Stopping
  // the tap as well leaves the one-shot as the only possible source of the 0.5.
  mixer.SetFloat("SFX", AudioHandler::kOffDecibels);
  handler.StopSound(tap);
  Run(0.0625);
  EXPECT_NEAR(Level(), 0.5f, 1e-6f);  // the one-shot alone, unmuted
}

// The stored switches reach the mixers at the first frame: 0 dB for 1 (or nothing stored),
// -80 dB for anything else.
TEST_F(AudioHandlerTest, FirstFrameAppliesStoredSwitches) {
  struct Case {
    const char* key;
    const char* parameter;
    // When false the key is left absent and value goes unused.
    bool stored;
    int value;
    float decibels;
  };
  const Case cases[] = {
      {"SFX", "SFX", false, 0, 0.0f},  {"SFX", "SFX", true, 1, 0.0f},
      {"SFX", "SFX", true, 0, -80.0f}, {"SFX", "SFX", true, 2, -80.0f},
      {"BGM", "BGM", false, 0, 0.0f},  {"BGM", "BGM", true, 0, -80.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.stored ? " = " + std::to_string(c.value) : " absent"));
    kx::storage::Settings().DeleteAll();
    if (c.stored) kx::storage::Settings().SetInt(c.key, c.value);
    // 7 dB is neither of the two possible results, so it shows whether the handler has written the
    // parameter yet.
    mixer.SetFloat(c.parameter, 7.0f);
    AudioHandler& handler = MakeHandler();
    EXPECT_FLOAT_EQ(Parameter(c.parameter), 7.0f);  // not before its first frame
    Run(1.0 / 64.0);
    EXPECT_FLOAT_EQ(Parameter(c.parameter), c.decibels);
    // Each case needs a handler that has not had its first frame, so the old one goes before the
    // next is made.
    engine.Destroy(handler.gameObject());
  }
}

TEST_F(AudioHandlerTest, MusicMutedFromTheFirstFrameComesBackWithoutRestart) {
  kx::storage::Settings().SetInt("BGM", 0);
  AudioHandler& handler = MakeHandler();
  Run(1.0 / 64.0);
  handler.Play(music, 0.0f, true, 1.0f, groups.music);
  Run(0.5);
  // Muting works on the group's level and not on the voice, so the voice keeps advancing in
  // silence.
  EXPECT_FLOAT_EQ(Level(), 0.0f);

  // What the settings dialog does when music is switched back on.
  kx::storage::Settings().SetInt("BGM", 1);
  mixer.SetFloat("BGM", AudioHandler::SwitchDecibels(1));
  EXPECT_NEAR(Level(), 0.5f, 1e-6f);
  AudioSourceComponent* voice = handler.PooledVoice("MusicGame");
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_GT(voice->time(), 0.5f);  // went on playing while muted
}

TEST_F(AudioHandlerTest, StopSoundStopsThePooledVoiceOnly) {
  AudioHandler& handler = MakeHandler();
  handler.PLayOneShot(land, 1.0f, groups.sfx);
  // StopSound looks in the pool, and one-shots are never in it, so this call finds nothing to
  // stop.
  handler.StopSound(land);
  EXPECT_EQ(mixer.PlayingCount(), 1u);

  handler.Play(music, 0.0f, true, 1.0f, groups.music);
  handler.StopSound(music);
  EXPECT_FALSE(handler.PooledVoice("MusicGame")->isPlaying());
  EXPECT_EQ(mixer.PlayingCount(), 1u);  // the one-shot plays on
}

TEST_F(AudioHandlerTest, CallbackOnALoopFiresOnceAfterOneLengthPlusDelay) {
  AudioHandler& handler = MakeHandler();
  int calls = 0;
  handler.Play(tap, 0.25f, true, 1.0f, {}, [&] { ++calls; });
  Run(0.25);
  EXPECT_EQ(calls, 0);
  AudioSourceComponent* voice = handler.PooledVoice("tap");
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_FLOAT_EQ(voice->time(), 0.0f);  // its delay just ran out
  Run(0.21875);
  EXPECT_EQ(calls, 0);
  Run(0.0625);
  EXPECT_EQ(calls, 1);
  Run(2.0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(voice->isPlaying());
}

TEST_F(AudioHandlerTest, CallbackFiresEvenWhenTheVoiceWasStopped) {
  AudioHandler& handler = MakeHandler();
  int calls = 0;
  handler.Play(tap, 0.0f, false, 1.0f, {}, [&] { ++calls; });
  handler.StopSound(tap);
  // 0.3125 s is past the clip's 0.25 s: the callback waits for the clip's length, whether or not
  // the voice is still sounding.
  Run(0.3125);
  EXPECT_EQ(calls, 1);
}

// The pool goes by clip name alone. A second clip called "tap" therefore takes over the existing
// voice's loop, volume and output, while the 0.25 s clip stays in place.
TEST_F(AudioHandlerTest, ClipsSharingANameShareOneVoiceThatKeepsItsFirstClip) {
  AudioHandler& handler = MakeHandler();
  const auto longTap = MakeClip("tap", 1.0f);
  handler.Play(tap, 0.0f, false, 1.0f, {});
  handler.Play(longTap, 0.0f, true, 0.5f, groups.music);
  ASSERT_EQ(handler.listAudio.size(), 1u);
  AudioSourceComponent* voice = handler.PooledVoice("tap");
  EXPECT_EQ(voice->clip(), tap);
  EXPECT_TRUE(voice->loop());
  EXPECT_FLOAT_EQ(voice->volume(), 0.5f);
  EXPECT_EQ(voice->output(), groups.music);
}

// Each callback comes one 0.125 s gap after its clip ends. For a that is 0.125 + 0.25 + 0.125 =
// 0.5 s, and for b 0.5 + 0.5 + 0.125 = 1.125 s. The final callback comes together with b's.
TEST_F(AudioHandlerTest, PlayListPlaysInTurnWithGapsAndCallsBack) {
  AudioHandler& handler = MakeHandler();
  const auto a = MakeClip("a", 0.25f);
  const auto b = MakeClip("b", 0.5f);
  std::vector<std::string> called;
  int all = 0;
  handler.PlayList(
      {a, b}, 0.125f, false, 1.0f, {},
      [&](const kx::audio::ClipRef& clip) { called.push_back(clip->name); }, [&] { ++all; });
  // No group was given, so the list falls back to the default channel, which MakeHandler set to
  // the SFX group.
  EXPECT_EQ(handler.PooledVoice("a")->output(), groups.sfx);

  Run(0.1875);  // a plays from 0.125 s
  EXPECT_TRUE(handler.PooledVoice("a")->isPlaying());
  EXPECT_FLOAT_EQ(handler.PooledVoice("b")->time(), 0.0f);  // b waits for its turn
  Run(0.25);  // 0.4375 s: a ended at 0.375, its callback came at 0.5 - not yet
  EXPECT_TRUE(called.empty());
  Run(0.125);  // 0.5625 s
  EXPECT_EQ(called, std::vector<std::string>{"a"});
  EXPECT_TRUE(handler.PooledVoice("b")->isPlaying());
  Run(0.5);  // 1.0625 s: b's callback at 1.125 - not yet
  EXPECT_EQ(all, 0);
  Run(0.125);
  EXPECT_EQ(called, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(all, 1);
}

TEST_F(AudioHandlerTest, ClearPlayListEmptiesThePoolSoLaterPlaysMakeFreshVoices) {
  AudioHandler& handler = MakeHandler();
  handler.Play(tap, 0.0f, false, 1.0f, {});
  handler.PLayOneShot(land, 1.0f, groups.sfx);
  handler.ClearPlayList();
  EXPECT_EQ(SourcesOn(handler), 0u);
  EXPECT_TRUE(handler.listAudio.empty());
  EXPECT_EQ(mixer.VoiceCount(), 0u);

  handler.Play(tap, 0.0f, false, 1.0f, {});
  ASSERT_NE(handler.PooledVoice("tap"), nullptr);
  EXPECT_TRUE(handler.PooledVoice("tap")->isPlaying());
  Run(1.0);  // the cleared one-shot's removal finds nothing left to remove
  // The one source left is the pooled tap voice. It stays after its clip has ended, unlike a
  // one-shot, ready for the next Play.
  EXPECT_EQ(SourcesOn(handler), 1u);
}

TEST_F(AudioHandlerTest, VibratesOnlyWhenAllowed) {
  AudioHandler& handler = MakeHandler();
  kx::log::Capture log;
  // Nothing is stored under "Vibrate" yet, and an absent switch counts as on.
  EXPECT_TRUE(handler.IsVibration());
  handler.Vibrate();
  EXPECT_TRUE(log.HasPiece("Vibration: pulse"));

  // Drops the first pulse from the capture, so that an empty log below proves the second call did
  // nothing.
  log.Clear();
  kx::storage::Settings().SetInt("Vibrate", 0);
  EXPECT_FALSE(handler.IsVibration());
  EXPECT_FALSE(handler.IsVibrate());
  handler.Vibrate();
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioHandlerTest, EntryFormsPassTheEntrysOwnValues) {
  AudioHandler& handler = MakeHandler();
  const AudioContent entry{tap, 0.3f, groups.music};
  handler.Play(entry, 0.0f, true);
  AudioSourceComponent* voice = handler.PooledVoice("tap");
  EXPECT_FLOAT_EQ(voice->volume(), 0.3f);
  EXPECT_EQ(voice->output(), groups.music);
  handler.StopSound(entry);
  EXPECT_FALSE(voice->isPlaying());
}

TEST_F(AudioHandlerTest, DefaultSoundListUsesTheBankAndTheGamesGroups) {
  AudioHandler& handler = MakeHandler();
  ConfigureAudioHandler(handler, mixer, MakeDefaultAudioSettings(mixer));
  EXPECT_EQ(handler.musicChannel, groups.music);
  EXPECT_EQ(handler.sfxChannel, groups.sfx);
  EXPECT_EQ(handler.defaulChannel, groups.sfx);
  for (const auto& [name, field] : kAudioSettingsFields) {
    SCOPED_TRACE(std::string(name));
    // Each table row pairs a clip name with a pointer to a member of the settings, so a row
    // pointing at the wrong entry fails the name check below.
    const AudioContent& entry = handler.audioSettings.*field;
    ASSERT_NE(entry.clip, nullptr);
    EXPECT_EQ(entry.clip->name, name);
    EXPECT_GT(entry.volume, 0.0f);
    EXPECT_LE(entry.volume, 1.0f);
    // These two entries belong to the music group and follow its switch; the rest must go to SFX.
    const bool music = name == "MusicGame" || name == "MusicBooster";
    EXPECT_EQ(entry.output, music ? groups.music : groups.sfx);
  }
  // The wheel's prize chime comes by the start sound's callback, before its 4-second turn ends.
  EXPECT_LT(handler.audioSettings.wheelStart.clip->length() + 0.2f, 4.0f);
}

}  // namespace
}  // namespace Kestrix
