#include "device/sound_recipes.h"

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "platform/audio/synth_kit.h"

namespace Kestrix::sound_recipes {
namespace {

namespace synth = kx::audio::synth;

using synth::Buffer;
using synth::NoiseBurst;
using synth::Note;
using synth::Tone;
using synth::Wave;

// Peak levels: effects a little louder than the beds they play over.
constexpr float kEffectPeak = 0.7f;
constexpr float kSoftEffectPeak = 0.55f;
constexpr float kMusicPeak = 0.5f;

// Set while MeasureClip runs a recipe on this thread: its buffers keep only their length.
thread_local bool t_measureOnly = false;

Buffer MakeBuffer(std::string_view name, double seconds, int channels) {
  return Buffer(seconds, channels, synth::SeedFor(name), t_measureOnly);
}

Buffer OneShot(std::string_view name, double seconds) { return MakeBuffer(name, seconds, 1); }

ClipRef Finish(Buffer& buffer, std::string_view name, float peak) {
  buffer.FadeEdges(0.001, 0.004);
  buffer.NormalizePeak(peak);
  return buffer.ToClip(std::string(name));
}

ClipRef FinishLoop(Buffer& buffer, std::string_view name, double loopSeconds, float peak) {
  buffer.FoldInto(loopSeconds);
  buffer.NormalizePeak(peak);
  return buffer.ToClip(std::string(name));
}

// An envelope: the rise, the exponential fall after it (0: hold) and the linear fade to zero at
// the end; seconds.
struct Envelope {
  double attack, decay, release;
};

// What a pitched layer may do besides sounding its pitch.
struct Bend {
  double glideTo = 0.0;  // Hz reached at the end (0: no glide)
  double vibratoHz = 0.0;
  double vibratoDepth = 0.0;  // fraction of the pitch
  float pan = 0.0f;           // -1 left … +1 right (stereo beds only)
};

// The band of a noise layer, in Hz at its start and (when set) at its end.
struct Band {
  double low, high;
  double lowEnd = 0.0, highEnd = 0.0;
};

// A pitched layer: from `start`, `length` seconds at `hz`, at `amplitude`.
Tone Pitch(double start, double length, double hz, float amplitude, Envelope envelope,
           Wave wave = Wave::Sine, Bend bend = {}) {
  return Tone{.start = start,
              .length = length,
              .frequency = hz,
              .glideTo = bend.glideTo,
              .amplitude = amplitude,
              .wave = wave,
              .attack = envelope.attack,
              .decay = envelope.decay,
              .release = envelope.release,
              .pan = bend.pan,
              .vibratoHz = bend.vibratoHz,
              .vibratoDepth = bend.vibratoDepth};
}

// A noise layer: from `start`, `length` seconds of noise in `band`, at `amplitude`.
NoiseBurst Hiss(double start, double length, float amplitude, Envelope envelope, Band band,
                float pan = 0.0f) {
  return NoiseBurst{.start = start,
                    .length = length,
                    .amplitude = amplitude,
                    .attack = envelope.attack,
                    .decay = envelope.decay,
                    .release = envelope.release,
                    .lowHz = band.low,
                    .highHz = band.high,
                    .lowHzEnd = band.lowEnd,
                    .highHzEnd = band.highEnd,
                    .pan = pan};
}

// A bell note, the building block of every chime.
Tone Chime(double start, int midi, float amplitude, double decay, double length) {
  return Pitch(start, length, Note(midi), amplitude, {0.002, decay, 0.03}, Wave::Bell);
}

// Bell notes one after another, `step` seconds apart (0: a chord), all alike but for pitch.
void AddChimes(Buffer& b, double start, double step, std::initializer_list<int> notes,
               float amplitude, double decay, double length) {
  int i = 0;
  for (const int midi : notes) b.Add(Chime(start + step * i++, midi, amplitude, decay, length));
}

// A dry tick: the body of clicks, ratchets and counting.
void AddTick(Buffer& b, double start, float amplitude, double pitchHz) {
  b.Add(Hiss(start, 0.02, amplitude, {0.0005, 0.003, 0.004}, {2000.0, 7000.0}));
  b.Add(Pitch(start, 0.03, pitchHz, amplitude * 0.5f, {0.0005, 0.007, 0.005}));
}

// --- effects -----------------------------------------------------------------------------

void Tap(Buffer& b) {
  b.Add(Hiss(0.0, 0.015, 0.35f, {0.0003, 0.0025, 0.005}, {3000.0, 9000.0}));
  b.Add(Pitch(0.0, 0.07, 1760.0, 0.5f, {0.0008, 0.012, 0.01}));
  b.Add(Pitch(0.0, 0.075, 880.0, 0.35f, {0.001, 0.02, 0.01}));
}

// A banknote flicked through the air: two crisp paper snaps, the second a flutter.
void FlipBill(Buffer& b) {
  b.Add(Hiss(0.0, 0.08, 0.6f, {0.001, 0.022, 0.005}, {1500.0, 7000.0, 0.0, 4000.0}));
  b.Add(Hiss(0.045, 0.1, 0.35f, {0.003, 0.03, 0.005}, {1200.0, 5000.0}));
  b.Add(Pitch(0.0, 0.06, 240.0, 0.2f, {0.001, 0.02, 0.01}, Wave::Sine, {.glideTo = 160.0}));
}

void FlipBillFast(Buffer& b) {
  b.Add(Hiss(0.0, 0.05, 0.6f, {0.0008, 0.012, 0.005}, {2000.0, 8000.0}));
  b.Add(Hiss(0.028, 0.07, 0.3f, {0.002, 0.018, 0.005}, {1800.0, 6500.0}));
}

// A note settling on the floor: a soft papery thud.
void Land(Buffer& b) {
  b.Add(Hiss(0.0, 0.12, 0.5f, {0.002, 0.035, 0.005}, {250.0, 2200.0}));
  b.Add(Pitch(0.0, 0.12, 170.0, 0.4f, {0.002, 0.04, 0.01}, Wave::Sine, {.glideTo = 110.0}));
}

void Popup(Buffer& b) {
  b.Add(Pitch(0.0, 0.2, 420.0, 0.5f, {0.006, 0.07, 0.04}, Wave::Soft, {.glideTo = 900.0}));
  b.Add(Chime(0.05, 84, 0.2f, 0.06, 0.15));
}

void Beep(Buffer& b) {
  for (double start : {0.0, 0.15})
    b.Add(Pitch(start, 0.1, 1320.0, 0.4f, {0.004, 0.0, 0.02}, Wave::Square));
}

void Gift(Buffer& b) {
  AddChimes(b, 0.0, 0.08, {84, 88, 91, 96}, 0.5f, 0.35, 0.85);  // C major, climbing
  b.Add(Chime(0.32, 91, 0.25f, 0.4, 0.75));
}

void GoldTime(Buffer& b) {
  AddChimes(b, 0.0, 0.05, {81, 85, 88, 93, 97, 100}, 0.4f, 0.3, 0.9);  // A major, two octaves
  // A shimmering chord to hold the glow.
  for (int midi : {93, 97, 100})
    b.Add(Pitch(0.3, 1.15, Note(midi), 0.12f, {0.08, 0.45, 0.2}, Wave::Sine,
                {.vibratoHz = 6.0, .vibratoDepth = 0.004}));
}

// A coin-bright "ting" for every note collected in gold time.
void GoldTimeCollect(Buffer& b) {
  b.Add(Chime(0.0, 95, 0.45f, 0.09, 0.3));
  b.Add(Chime(0.06, 100, 0.5f, 0.12, 0.29));
}

void UpgradeSlot(Buffer& b) {
  b.Add(Pitch(0.0, 0.2, 140.0, 0.45f, {0.002, 0.06, 0.01}, Wave::Sine, {.glideTo = 70.0}));
  b.Add(Hiss(0.0, 0.35, 0.12f, {0.08, 0.12, 0.005}, {400.0, 1500.0, 1500.0, 6000.0}));
  AddChimes(b, 0.06, 0.07, {79, 83, 86, 91}, 0.4f, 0.28, 0.7);  // G major, climbing
}

void UpgradeUI(Buffer& b) {
  b.Add(Chime(0.0, 79, 0.45f, 0.18, 0.4));
  b.Add(Chime(0.09, 86, 0.5f, 0.25, 0.45));
}

void EarnBooster(Buffer& b) {
  AddChimes(b, 0.0, 0.04, {88, 92, 95}, 0.4f, 0.18, 0.45);  // E major
  b.Add(Hiss(0.05, 0.45, 0.06f, {0.05, 0.15, 0.005}, {6000.0, 14000.0}));
}

// Party poppers and a sprinkle of sparkles.
void Confetti(Buffer& b) {
  for (double start : {0.0, 0.06, 0.15, 0.22, 0.31})
    b.Add(Hiss(start, 0.06, 0.5f, {0.0008, 0.012, 0.005}, {500.0, 4500.0}));
  const int pentatonic[] = {84, 86, 88, 91, 93, 96, 98, 100};
  for (int i = 0; i < 10; ++i) {
    const double start = 0.05 + b.Random01() * 0.75;
    const int midi = pentatonic[static_cast<int>(b.Random01() * 8.0) % 8];
    b.Add(Chime(start, midi, 0.18f + 0.1f * static_cast<float>(b.Random01()), 0.12, 0.4));
  }
}

// The robot hand waking: a servo whirring up, then two clicks as it grips.
void RobotHand(Buffer& b) {
  b.Add(Pitch(0.0, 0.38, 220.0, 0.3f, {0.03, 0.0, 0.08}, Wave::Square,
              {.glideTo = 440.0, .vibratoHz = 30.0, .vibratoDepth = 0.02}));
  b.Add(Pitch(0.0, 0.38, 330.0, 0.12f, {0.03, 0.0, 0.08}, Wave::Sine, {.glideTo = 660.0}));
  AddTick(b, 0.42, 0.5f, 1800.0);
  AddTick(b, 0.5, 0.4f, 2200.0);
}

// The gift box sliding in: a rising whoosh.
void Slide(Buffer& b) {
  b.Add(Hiss(0.0, 0.44, 0.5f, {0.16, 0.12, 0.1}, {300.0, 1200.0, 1500.0, 5000.0}));
}

// A gentle "not yet": two falling notes, round rather than harsh.
void NotUpgrade(Buffer& b) {
  b.Add(Pitch(0.0, 0.16, Note(64), 0.5f, {0.005, 0.12, 0.03}, Wave::Triangle));
  b.Add(Pitch(0.15, 0.26, Note(60), 0.5f, {0.005, 0.14, 0.05}, Wave::Triangle,
              {.glideTo = Note(59)}));
}

// The wheel's ratchet: ticks that come fast as the wheel spins up and thin out as it slows.
// It ends a little before the wheel's four-second turn, when the prize chime takes over.
constexpr double kWheelStartSeconds = 3.6;

void WheelStart(Buffer& b) {
  b.Add(Hiss(0.0, 0.7, 0.12f, {0.15, 0.25, 0.1}, {300.0, 1800.0, 0.0, 3000.0}));
  double ticks = 0.0;
  double previous = 0.0;
  for (double t = 0.0; t < kWheelStartSeconds - 0.05; t += 0.001) {
    const double x = t / kWheelStartSeconds;
    const double rate = 24.0 * std::min(1.0, t / 0.35) * (1.0 - 0.82 * std::pow(x, 0.8));
    ticks += rate * 0.001;
    if (std::floor(ticks) > std::floor(previous)) {
      const float level = 0.45f * static_cast<float>(1.0 - 0.4 * x);
      AddTick(b, t, level, 2400.0 + 200.0 * b.RandomSigned());
    }
    previous = ticks;
  }
  b.FadeEdges(0.001, 0.3);
}

void WheelEnd(Buffer& b) {
  AddTick(b, 0.0, 0.5f, 1500.0);
  AddChimes(b, 0.03, 0.0, {84, 88, 91}, 0.35f, 0.45, 1.0);  // a C major chord
  b.Add(Chime(0.15, 96, 0.4f, 0.5, 1.0));
}

// The counter machine riffling through a stack: a motor hum under fast, uneven paper ticks.
ClipRef CounterMachine(std::string_view name) {
  constexpr double kLoop = 1.0;
  Buffer b = MakeBuffer(name, kLoop + 0.1, 1);
  b.AddDrone(kLoop, 100.0, 0.08f, Wave::Soft, 4.0, 0.5);
  b.AddDrone(kLoop, 50.0, 0.06f, Wave::Sine);
  for (int i = 0; i < 16; ++i) {
    const double start = (i + 0.3 * b.Random01()) * kLoop / 16.0;
    const float level = 0.3f + 0.1f * b.RandomSigned();
    b.Add(Hiss(start, 0.04, level, {0.0008, 0.006, 0.01}, {1800.0, 6500.0}));
  }
  return FinishLoop(b, name, kLoop, kSoftEffectPeak);
}

// --- music -----------------------------------------------------------------------------

struct Bed {
  double beat = 0.5;           // seconds per beat
  std::array<int, 4> roots{};  // one chord per bar (MIDI, bass octave)
  std::array<bool, 4> minor{};
  int arpPerBeat = 2;  // arpeggio notes per beat
  Wave arpWave = Wave::Triangle;
  float arpLevel = 0.11f;
  float padLevel = 0.07f;
  bool kickEveryBeat = false;
  bool claps = false;
};

// Four bars of 4/4: a pad per bar, a plucked arpeggio over the chord, a round bass, a soft
// kick and a shaker. Rendered with an overhang that FoldInto wraps onto the first bar.
ClipRef MusicBed(std::string_view name, const Bed& bed) {
  const double bar = 4.0 * bed.beat;
  const double loop = 4.0 * bar;
  Buffer b = MakeBuffer(name, loop + 1.5, 2);
  for (int i = 0; i < 4; ++i) {
    const double start = i * bar;
    const int root = bed.roots[static_cast<std::size_t>(i)];
    const int third = root + (bed.minor[static_cast<std::size_t>(i)] ? 3 : 4);
    const int chord[] = {root + 12, third + 12, root + 19};
    // The pad: each chord note twice, a hair apart in pitch and spread left and right.
    for (int midi : chord)
      for (float side : {-1.0f, 1.0f})
        b.Add(Pitch(start, bar + 0.6, Note(midi) * (1.0 + side * 0.0025), bed.padLevel,
                    {0.35, 0.0, 0.7}, Wave::Soft, {.pan = 0.55f * side}));
    // Arpeggio: up through the chord an octave higher and back down.
    const int pattern[] = {root + 24, third + 24, root + 31, root + 36,
                           root + 31, third + 24, root + 24, root + 19};
    const int steps = 4 * bed.arpPerBeat;
    const double stepLength = bed.beat / bed.arpPerBeat;
    for (int s = 0; s < steps; ++s)
      b.Add(Pitch(start + s * stepLength, 0.45, Note(pattern[s % 8]), bed.arpLevel,
                  {0.004, 0.16, 0.06}, bed.arpWave, {.pan = s % 2 == 0 ? -0.35f : 0.35f}));
    for (int half = 0; half < 2; ++half)
      b.Add(Pitch(start + half * 2.0 * bed.beat, 2.0 * bed.beat - 0.02, Note(root), 0.2f,
                  {0.01, 0.6, 0.08}, Wave::Soft));
    for (int beat = 0; beat < 4; ++beat) {
      const double at = start + beat * bed.beat;
      if (bed.kickEveryBeat || beat % 2 == 0)
        b.Add(Pitch(at, 0.25, 110.0, 0.28f, {0.002, 0.08, 0.04}, Wave::Sine, {.glideTo = 45.0}));
      if (bed.claps && beat % 2 == 1)
        b.Add(Hiss(at, 0.12, 0.1f, {0.001, 0.04, 0.02}, {900.0, 4000.0}));
      b.Add(
          Hiss(at + bed.beat / 2.0, 0.07, 0.035f, {0.004, 0.025, 0.02}, {6000.0, 14000.0}, 0.25f));
    }
  }
  return FinishLoop(b, name, loop, kMusicPeak);
}

ClipRef MusicGame(std::string_view name) {
  // A relaxed I–vi–IV–V in C at 120 beats a minute: eight seconds.
  return MusicBed(
      name, Bed{.beat = 0.5, .roots = {48, 45, 41, 43}, .minor = {false, true, false, false}});
}

ClipRef MusicBooster(std::string_view name) {
  // Brighter and busier for boosters: I–vi–IV–V in D at 150 beats a minute, sixteenths.
  return MusicBed(name, Bed{.beat = 0.4,
                            .roots = {50, 47, 43, 45},
                            .minor = {false, true, false, false},
                            .arpPerBeat = 4,
                            .arpWave = Wave::Soft,
                            .arpLevel = 0.09f,
                            .padLevel = 0.05f,
                            .kickEveryBeat = true,
                            .claps = true});
}

// --- the bank --------------------------------------------------------------------------

// An effect's layers go into a mono buffer of its length; the bank then fades the buffer's
// edges and brings it to the effect's peak. A loop or a music bed makes its whole clip itself.
struct Recipe {
  std::string_view name;
  bool loops;
  void (*layers)(Buffer&);             // an effect's
  double seconds;                      // an effect's length
  float peak;                          // an effect's peak
  ClipRef (*whole)(std::string_view);  // a loop's or a music bed's
};

constexpr std::array<Recipe, 21> kRecipes{{
    {"MusicGame", true, nullptr, 0.0, 0.0f, &MusicGame},
    {"MusicBooster", true, nullptr, 0.0, 0.0f, &MusicBooster},
    {"tap", false, &Tap, 0.08, kSoftEffectPeak, nullptr},
    {"beep", false, &Beep, 0.32, kSoftEffectPeak, nullptr},
    {"confetti", false, &Confetti, 1.25, kEffectPeak, nullptr},
    {"counterMachine", true, nullptr, 0.0, 0.0f, &CounterMachine},
    {"flipBill", false, &FlipBill, 0.2, kSoftEffectPeak, nullptr},
    {"flipBillFast", false, &FlipBillFast, 0.12, kSoftEffectPeak, nullptr},
    {"gift", false, &Gift, 1.1, kEffectPeak, nullptr},
    {"goldTime", false, &GoldTime, 1.5, kEffectPeak, nullptr},
    {"goldTimeCollect", false, &GoldTimeCollect, 0.35, kSoftEffectPeak, nullptr},
    {"notUpgrade", false, &NotUpgrade, 0.42, kSoftEffectPeak, nullptr},
    {"popup", false, &Popup, 0.22, kSoftEffectPeak, nullptr},
    {"robotHand", false, &RobotHand, 0.62, kSoftEffectPeak, nullptr},
    {"slide", false, &Slide, 0.45, kSoftEffectPeak, nullptr},
    {"upgradeSlot", false, &UpgradeSlot, 0.95, kEffectPeak, nullptr},
    {"upgradeUI", false, &UpgradeUI, 0.55, kEffectPeak, nullptr},
    {"earnBooster", false, &EarnBooster, 0.6, kSoftEffectPeak, nullptr},
    {"land", false, &Land, 0.18, kSoftEffectPeak, nullptr},
    {"wheelStart", false, &WheelStart, kWheelStartSeconds, kSoftEffectPeak, nullptr},
    {"wheelEnd", false, &WheelEnd, 1.2, kEffectPeak, nullptr},
}};

constexpr std::array<std::string_view, kRecipes.size()> kNames = [] {
  std::array<std::string_view, kRecipes.size()> names{};
  for (std::size_t i = 0; i < kRecipes.size(); ++i) names[i] = kRecipes[i].name;
  return names;
}();

ClipRef Make(const Recipe& recipe) {
  if (!recipe.layers) return recipe.whole(recipe.name);
  Buffer b = OneShot(recipe.name, recipe.seconds);
  recipe.layers(b);
  return Finish(b, recipe.name, recipe.peak);
}

const Recipe* FindRecipe(std::string_view name) {
  for (const Recipe& recipe : kRecipes)
    if (recipe.name == name) return &recipe;
  return nullptr;
}

}  // namespace

std::span<const std::string_view> SoundBankNames() { return kNames; }

bool SoundBankLoops(std::string_view name) {
  const Recipe* recipe = FindRecipe(name);
  return recipe && recipe->loops;
}

ClipRef SynthesizeClip(std::string_view name) {
  const Recipe* recipe = FindRecipe(name);
  return recipe ? Make(*recipe) : nullptr;
}

ClipRef MeasureClip(std::string_view name) {
  const Recipe* recipe = FindRecipe(name);
  if (!recipe) return nullptr;
  t_measureOnly = true;
  ClipRef clip = Make(*recipe);
  t_measureOnly = false;
  return clip;
}

std::vector<std::int16_t> SynthesizePcm16(std::string_view name) {
  const ClipRef clip = SynthesizeClip(name);
  return clip ? kx::audio::ToPcm16(clip->samples) : std::vector<std::int16_t>{};
}

std::vector<ClipRef> SynthesizeSoundBank() {
  std::vector<ClipRef> clips;
  clips.reserve(kRecipes.size());
  for (const Recipe& recipe : kRecipes) clips.push_back(Make(recipe));
  return clips;
}

}  // namespace Kestrix::sound_recipes
