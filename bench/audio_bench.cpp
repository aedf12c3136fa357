// The mixer's device callback (must stay far below its 10 ms budget per 512-frame block) and
// the start-up cost of making the sound bank.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "device/audio_content.h"

#include "device/sound_recipes.h"
#include "platform/audio/mixer.h"

namespace {

using namespace kx::audio;
using namespace Kestrix::sound_recipes;

const std::vector<ClipRef>& Bank() {
  static const std::vector<ClipRef> bank = SynthesizeSoundBank();
  return bank;
}

// A busy floor: both beds, the counter machine and a swarm of overlapping effects.
void FillMixer(Mixer& mixer, int voices) {
  const MixerGroup music = mixer.AddGroup("Music");
  const MixerGroup sfx = mixer.AddGroup("SFX");
  mixer.ExposeVolume("SFX", sfx);
  for (int i = 0; i < voices; ++i) {
    const ClipRef& clip = Bank()[static_cast<std::size_t>(i) % Bank().size()];
    VoiceHandle voice = mixer.CreateVoice();
    mixer.SetClip(voice, clip);
    mixer.SetLoop(voice, true);
    mixer.SetOutput(voice, clip->channels == 2 ? music : sfx);
    mixer.SetVolume(voice, 0.5f);
    mixer.Play(voice);
  }
}

void BM_MixerRenderBlock(benchmark::State& state) {
  Mixer mixer;
  FillMixer(mixer, static_cast<int>(state.range(0)));
  std::vector<float> out(2 * 512);
  int tick = 0;
  for (auto _ : state) {
    // A mute toggling now and then keeps the gain ramps in the measurement.
    if (++tick % 64 == 0) mixer.SetFloat("SFX", (tick / 64) % 2 ? -80.0f : 0.0f);
    mixer.Render(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixerRenderBlock)->Arg(8)->Arg(32)->Arg(128);

void BM_SilentSkipFrame(benchmark::State& state) {
  Mixer mixer;
  FillMixer(mixer, 32);
  for (auto _ : state) mixer.Skip(800);  // one 60 Hz frame
}
BENCHMARK(BM_SilentSkipFrame);

void BM_SynthesizeSoundBank(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SynthesizeSoundBank());
  double bytes = 0.0;
  for (const ClipRef& clip : Bank())
    bytes += static_cast<double>(clip->samples.size() * sizeof(float));
  state.counters["bank_MiB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_SynthesizeSoundBank)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The game makes its clips side by side at start, so the longest single clip is what the
// start waits for.
void BM_SynthesizeLongestClip(benchmark::State& state) {
  for (auto _ : state) {
    double longest = 0.0;
    for (const auto& [name, field] : Kestrix::kAudioSettingsFields) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(SynthesizeClip(name));
      longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
    }
    state.counters["longest_ms"] = longest;
  }
}
BENCHMARK(BM_SynthesizeLongestClip)->Unit(benchmark::kMillisecond)->Iterations(3);
