// One frame of the whole game scene with 90 notes lying on the floor: physics, the wallet at
// its cap, the slots, the HUD's per-frame update, the animators and effects of every object,
// the tap router and the observer. The scene is built as the game builds it, started, and
// filled by a fast wallet until the cap holds and the pile has settled.
//
// Besides the mean per frame it reports the median and 99th percentile of single frames
// (p50_us, p99_us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/device/random.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/screen_fit.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "scene/game_scene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint64_t kSeed = 90;
// A pile of 90 notes thrown within a second and a half keeps settling (and costs a few
// milliseconds a frame) for about eight seconds after the last throw; the benchmark measures
// the floor once it rests, as it does in play once the cap holds.
constexpr float kSettleSeconds = 12.0f;

class FullFloor {
 public:
  FullFloor() : folder_(std::filesystem::temp_directory_path() / "kx_frame_bench") {
    kx::log::SetEcho(false);
    std::filesystem::remove_all(folder_);
    kx::storage::SetDataFolder(folder_);
    kx::storage::ReopenSettings();
    kx::device::GameRandom().Seed(kSeed);  // the same throws, so the same pile, every time
    engine.input().SetScreenSize(kx::render::kReferenceResolution);
    services.Attach(engine);
    engine.LoadScene([this](kx::engine::Engine& e) { kx::scene::BuildGameScene(e, services); });
    Run(3.0f);  // the start sequence and the game start
    auto& manager = *engine.FindObjectOfType<Kestrix::KestrixManager>(true);
    wallet = manager.wallet.get();
    wallet->UpdateSpeed(60.0f);
    while (wallet->listDollars.size() < Kestrix::Wallet::kMaxNotesOnFloor) engine.Step(kFrame);
    Run(kSettleSeconds);  // the last throws come to rest
  }
  ~FullFloor() {
    services.DetachFromEngine();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) engine.Step(kFrame);
  }

  kx::scene::SceneServices services;
  kx::engine::Engine engine;
  Kestrix::Wallet* wallet = nullptr;

 private:
  std::filesystem::path folder_;
};

void BM_FrameWithNinetyNotes(benchmark::State& state) {
  FullFloor floor;
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    floor.engine.Step(kFrame);
    samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
  }
  state.counters["notes"] = static_cast<double>(floor.wallet->listDollars.size());
}
BENCHMARK(BM_FrameWithNinetyNotes)->Unit(benchmark::kMicrosecond);

}  // namespace
