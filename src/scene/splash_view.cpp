/*
 * Shows a start-up screen and takes it away once the game can be played. BuildSplash assembles the
 * view and hands it the manager, group and bar it drives. From then on OnFrame does the work: it
 * notes when the record is first seen loaded, moves the bar, and starts the fade once Ready
 * agrees.
 */
#include "scene/splash_view.h"

#include <algorithm>

#include "floor/kestrix_manager.h"
#include "platform/render/picture_book.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"

namespace kx::scene {

bool SplashView::Ready() const {
  // Stays false until OnFrame has stamped recordSeenAt_, so a loaded record alone is not enough. A
  // null manager also keeps it false, and the splash then never fades.
  const Kestrix::KestrixManager* m = manager.get();
  if (!m || !m->IsRecordLoaded() || recordSeenAt_ < 0.0) return false;
  if (engine().time().time - recordSeenAt_ < kAfterRecordSeconds) return false;
  const render::PictureBook* book = render::PictureBook::Find(engine());
  // Without a picture book there is nothing to wait for.
  return !book || !book->painting();
}

void SplashView::OnFrame() {
  const double now = engine().time().time;
  const Kestrix::KestrixManager* m = manager.get();
  if (recordSeenAt_ < 0.0 && m && m->IsRecordLoaded()) recordSeenAt_ = now;
  // Engine time over expectedSeconds, held at 0.95 until Ready: with 2.6 expected, 1.3 s gives
  // 0.5, and from 2.47 s the bar waits.
  if (ui::UIImage* fill = bar.get())
    fill->SetFillAmount(
        Ready() ? 1.0f
                : std::min(0.95f, static_cast<float>(now) / std::max(expectedSeconds, 0.1f)));
  // Negative means not started; once stamped, the fade runs on without asking Ready again.
  if (fadeStartedAt_ < 0.0) {
    if (!Ready()) return;
    fadeStartedAt_ = now;
  }
  const float faded = static_cast<float>(now - fadeStartedAt_) / kFadeSeconds;
  if (ui::UIGroup* g = group.get()) {
    g->alpha = 1.0f - std::clamp(faded, 0.0f, 1.0f);
    g->interactable = false;  // the floor under it is live while it fades
    g->blocksRaycasts = false;
  }
  if (faded >= 1.0f) gameObject().SetActive(false);
}

void BuildSplash(engine::Engine& engine, SceneParts& parts) {
  // A banknote's deep green, found nowhere else on the screen.
  constexpr render::Color kSplashGround{0.04f, 0.24f, 0.16f, 1.0f};
  using render::Color;
  engine::GameObject& canvasObject = engine.CreateObject("SplashCanvas");
  // Over the HUD, under the dialogs: a gift box the record opens at once is seen over it.
  canvasObject.AddComponent<ui::Canvas>().sortOrder = 5;
  engine::GameObject& root = UiFill(engine, canvasObject, "Splash");
  AddImage(root, "", kSplashGround, false);
  auto& splash = root.AddComponent<SplashView>();
  // parts.manager must be set before this call.
  splash.manager = parts.manager;
  splash.group = &root.AddComponent<ui::UIGroup>();
  splash.expectedSeconds = Kestrix::KestrixManager::kStartDelay +
                           Kestrix::KestrixManager::kStartGameDelay +
                           SplashView::kAfterRecordSeconds;

  Outline(UiLabel(engine, root, "Title", kCentre, {0.0f, 180.0f}, {1000.0f, 200.0f}, "KESTRIX",
                  150.0f, ui_look::kGoldText),
          8.0f);
  UiLabel(engine, root, "Tagline", kCentre, {0.0f, 40.0f}, {900.0f, 80.0f},
          "Sort the cash. Grow rich.", ui_look::kCaptionSize, ui_look::kLight);
  engine::GameObject& track =
      UiBox(engine, root, "Track", kCentre, {0.0f, -160.0f}, {620.0f, 44.0f});
  AddImage(track, "", Color{1.0f, 1.0f, 1.0f, 0.18f}, false);
  // Leaves 6 units of track showing on each side.
  engine::GameObject& fill = UiBox(engine, track, "Fill", kCentre, {0.0f, 0.0f}, {608.0f, 32.0f});
  ui::UIImage& bar = AddImage(fill, "", ui_look::kCashBar, false);
  bar.fillMethod = ui::FillMethod::Horizontal;
  bar.SetFillAmount(0.0f);
  splash.bar = &bar;
  UiLabel(engine, root, "Loading", kCentre, {0.0f, -240.0f}, {600.0f, 70.0f}, "Loading...",
          ui_look::kBodySize, Color{1.0f, 1.0f, 1.0f, 0.7f});
}

}  // namespace kx::scene
