// Spending's screens in the whole game scene: opening the upgrade tab with seven rows (the
// panel rebuilds every row each time it is shown), one frame of the shop's list under a
// dragging finger (the scroll view's step and the tap router's look under the pointer), and
// the allocations of a frame while a page sits still.
//
// The allocation count comes from this binary's operator new (counted below); the figure is
// reported as a counter, allocations per frame, averaged over the frames measured.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "features/tab_controller.h"
#include "features/upgrade_panel.h"
#include "floor/kestrix_manager.h"
#include "platform/log/log.h"
#include "platform/render/screen_fit.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/scroll_view.h"
#include "scene/game_scene.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

// Every allocation of the bench binary is counted (one relaxed increment).
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The matching frees of the counted operator new (malloc'd, so free'd).
void operator delete(void* p) noexcept { std::free(p); }               // NOLINT
void operator delete(void* p, std::size_t) noexcept { std::free(p); }  // NOLINT

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game scene with a player owning all six currencies, started.
class SpendingScene {
 public:
  SpendingScene() : folder_(std::filesystem::temp_directory_path() / "kx_spending_bench") {
    services.artPainting = kx::scene::SceneServices::ArtPainting::Skip;
    kx::log::SetEcho(false);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    kx::storage::SetDataFolder(folder_);
    kx::storage::ReopenSettings();
    engine.input().SetScreenSize(kx::render::kReferenceResolution);
    services.Attach(engine);
    engine.LoadScene([this](kx::engine::Engine& e) { kx::scene::BuildGameScene(e, services); });
    for (int i = 0; i < 200; ++i) engine.Step(kFrame);
    manager = engine.FindObjectOfType<Kestrix::KestrixManager>(true);
    tabs = engine.FindObjectOfType<CustomUtils::TabController>(true);
    for (Kestrix::DollarType c : Kestrix::kAllDollarTypes)
      if (!manager->playerData.IsOwnCurrency(c))
        manager->playerData.AddNote(
            std::make_shared<Kestrix::DollarNoteData>(Kestrix::DollarNoteData{
                c, Kestrix::Configuration::instance()->GetListNote(c)->front().num}));
    manager->playerData.currentMoney = 5000.0f;
  }
  ~SpendingScene() {
    services.DetachFromEngine();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  kx::scene::SceneServices services;
  kx::engine::Engine engine;
  Kestrix::KestrixManager* manager = nullptr;
  CustomUtils::TabController* tabs = nullptr;

 private:
  std::filesystem::path folder_;
};

// One cycle: the upgrade tab opened (seven rows rebuilt), its first frame (the rows start),
// home again and a frame of the floor. BM_TwoFloorFrames is the same two frames without the
// opening: the difference is what opening the panel costs.
void BM_OpenUpgradePanelWithSevenRows(benchmark::State& state) {
  SpendingScene scene;
  auto* panel = scene.engine.FindObjectOfType<Kestrix::UpgradePanel>(true);
  scene.tabs->ForceOpenUpgrade();
  scene.engine.Step(kFrame);
  if (panel->listUpgradeObject.size() != 7) state.SkipWithError("seven rows expected");
  for (auto _ : state) {
    scene.tabs->ForceOpenHOME();
    scene.engine.Step(kFrame);
    scene.tabs->ForceOpenUpgrade();
    scene.engine.Step(kFrame);
    benchmark::DoNotOptimize(panel->listUpgradeObject.data());
  }
}
BENCHMARK(BM_OpenUpgradePanelWithSevenRows)->Unit(benchmark::kMicrosecond);

void BM_TwoFloorFrames(benchmark::State& state) {
  SpendingScene scene;
  scene.tabs->ForceOpenHOME();
  for (auto _ : state) {
    scene.engine.Step(kFrame);
    scene.engine.Step(kFrame);
  }
}
BENCHMARK(BM_TwoFloorFrames)->Unit(benchmark::kMicrosecond);

void BM_ShopScrollDragFrame(benchmark::State& state) {
  SpendingScene scene;
  scene.tabs->ForceOpenShop(false);
  scene.engine.Step(kFrame);
  kx::ui::UIScrollView* list = nullptr;
  for (auto* view : scene.engine.FindObjectsOfType<kx::ui::UIScrollView>())
    if (view->gameObject().parent() && view->gameObject().parent()->name() == "ShopPage")
      list = view;
  if (!list) {
    state.SkipWithError("no shop list");
    return;
  }
  kx::engine::Input& input = scene.engine.input();
  kx::ui::HitTester tester;
  const kx::engine::Vec2 start{540.0f, 1100.0f};
  input.PointerDown(start);
  list->Step(kFrame);
  float y = start.y;
  float direction = -6.0f;  // pixels a frame, up the screen
  const std::size_t before = g_allocations.load();
  std::int64_t frames = 0;
  for (auto _ : state) {
    y += direction;
    if (y < 500.0f || y > 1500.0f) direction = -direction;
    input.PointerMove({start.x, y});
    list->Step(kFrame);
    // What the tap router does for the held press each frame: the widget under the pointer.
    benchmark::DoNotOptimize(
        tester.Test(scene.engine, input.Pointer().position, input.ScreenSize()));
    ++frames;
  }
  state.counters["allocsPerFrame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_ShopScrollDragFrame)->Unit(benchmark::kMicrosecond);

// A whole game frame with the shop or the upgrade page up (or the floor, for comparison) and
// nothing touched, the floor paused: the page, its badges, the ruby count and the list stay
// still.
void BM_StillPageFrameAllocations(benchmark::State& state) {
  SpendingScene scene;
  if (state.range(0) == 0)
    scene.tabs->ForceOpenShop(true);
  else if (state.range(0) == 1)
    scene.tabs->ForceOpenUpgrade();
  else
    scene.tabs->ForceOpenHOME();  // the floor, for comparison
  // The floor held still too (no notes thrown), so what is counted is the screens' own.
  scene.manager->PauseGame(true);
  for (int i = 0; i < 120; ++i) scene.engine.Step(kFrame);  // everything has started
  const std::size_t before = g_allocations.load();
  std::int64_t frames = 0;
  for (auto _ : state) {
    scene.engine.Step(kFrame);
    ++frames;
  }
  state.counters["allocsPerFrame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_StillPageFrameAllocations)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
