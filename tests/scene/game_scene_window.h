// The game scene in a real (hidden) window for the tests that click into it and look at its
// frames: a fresh player's data folder and settings, the game's random seeded, the scene built
// into the window's engine; screen boxes of widgets come from the scene (their rectangles
// through their canvas), never from fixed pixels. Skipped without an X display (run under
// xvfb-run). A test adding set-up of its own calls SetUp first and stops when it skipped.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device/random.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "scene/game_scene.h"
#include "support/hidden_window.h"
#include "support/scratch_folder.h"
#include "support/window_click.h"

namespace kx::scene {

class GameSceneWindowTest : public testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  // A rectangle of window pixels (top left origin), x1 and y1 exclusive.
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };

  explicit GameSceneWindowTest(std::string_view folderTag)
      : previousFolder_(storage::DataFolder()), folder_(folderTag) {}

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    storage::SetDataFolder(folder_.Path());
    storage::ReopenSettings();
    device::GameRandom().Seed(3);
  }
  void TearDown() override {
    display_.Close();
    services_.DetachFromEngine();
    engine_.reset();
    storage::SetDataFolder(previousFolder_);
    storage::ReopenSettings();
  }

  // Opens the window and builds the game scene in it (the scene starts on the next frame).
  void OpenGame(int width, int height) {
    std::string error;
    ASSERT_TRUE(display_.Open(error, width, height)) << error;
    engine_ = std::make_unique<engine::Engine>();
    ASSERT_TRUE(display_.DrawInto(*engine_, error)) << error;
    services_.Attach(*engine_);
    engine_->LoadScene([this](engine::Engine& e) { BuildGameScene(e, services_); });
  }

  void Play(int frames) { display_.Play(frames, kFrame); }
  render::FrameImage Frame() const { return display_.Frame(); }
  // The widget's rectangle on screen, two pixels in from its edges (clear of antialiasing).
  Box BoxOf(const engine::GameObject& widget) {
    const ui::Canvas* canvas = widget.GetComponentInParent<ui::Canvas>();
    const render::ScreenFit fit = canvas->FitTo(engine_->input().ScreenSize());
    const ui::Rect rect = ui::WorldRectOf(widget);
    const engine::Vec2 topLeft = fit.ReferenceToScreen({rect.min.x, rect.max().y});
    const engine::Vec2 bottomRight = fit.ReferenceToScreen({rect.max().x, rect.min.y});
    return {static_cast<int>(std::ceil(topLeft.x)) + 2, static_cast<int>(std::ceil(topLeft.y)) + 2,
            static_cast<int>(std::floor(bottomRight.x)) - 2,
            static_cast<int>(std::floor(bottomRight.y)) - 2};
  }
  static void Click(engine::Vec2 point) { ASSERT_TRUE(kx::testing_support::PushClick(point)); }

  // The scene's services outlive the engine; the renderer goes before the window.
  SceneServices services_;
  std::unique_ptr<engine::Engine> engine_;
  test::HiddenWindow display_;

 private:
  std::filesystem::path previousFolder_;
  kx::test::ScratchFolder folder_;
};

}  // namespace kx::scene
