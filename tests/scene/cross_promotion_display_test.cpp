// The other games' overlay in a real (hidden) window: a mouse click on the HUD button opens
// it, the poster shows over the floor, a click on its close button takes it away again. The
// regions come from the scene (the poster's rectangle through its canvas). Needs an X display
// (run under xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "game_scene_window.h"
#include "online/cross_promotion.h"
#include "platform/device/url_opener.h"
#include "platform/gl/frame_png.h"

namespace kx::scene {
namespace {

using engine::Vec2;

constexpr int kWidth = test::HiddenWindow::kWidth;
constexpr int kHeight = test::HiddenWindow::kHeight;

class CrossPromotionDisplay : public GameSceneWindowTest {
 protected:
  CrossPromotionDisplay() : GameSceneWindowTest("promotion_display") {}

  void SetUp() override {
    GameSceneWindowTest::SetUp();
    if (IsSkipped()) return;
    device::SetUrlOpening(device::UrlOpening::LogOnly);
    OpenGame(kWidth, kHeight);
  }
  void TearDown() override {
    GameSceneWindowTest::TearDown();
    device::ClearOpenedUrls();
  }

  // The window point at the middle of a widget.
  Vec2 Centre(const engine::GameObject& widget) {
    const ui::Canvas* canvas = widget.GetComponentInParent<ui::Canvas>();
    return canvas->FitTo(engine_->input().ScreenSize())
        .ReferenceToScreen(ui::WorldRectOf(widget).center());
  }
  // Pixels of `box` that differ between two frames by more than a little.
  static int Changed(const render::FrameImage& a, const render::FrameImage& b, Box box) {
    int count = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                               static_cast<std::size_t>(x)) *
                              4;
        int diff = 0;
        for (std::size_t c = 0; c < 3; ++c)
          diff += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
        if (diff > 60) ++count;
      }
    return count;
  }
  // Pixels of `box` in the poster's "PLAY" green.
  static int Green(const render::FrameImage& frame, Box box) {
    int count = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                               static_cast<std::size_t>(x)) *
                              4;
        const int r = frame.rgba[i], g = frame.rgba[i + 1], b = frame.rgba[i + 2];
        if (std::abs(r - 77) < 30 && std::abs(g - 204) < 30 && std::abs(b - 89) < 30) ++count;
      }
    return count;
  }
};

TEST_F(CrossPromotionDisplay, AClickOpensThePosterOverTheFloorAndItsCloseButtonTakesItAway) {
  Play(180);  // the start sequence: the floor runs
  auto* promotion = engine_->FindObjectOfType<VantorGamePackage::CrossPromotion>(true);
  ASSERT_NE(promotion, nullptr);
  engine::GameObject* button = engine_->FindObject("CrossPromoteButton");
  ASSERT_NE(button, nullptr);
  engine::GameObject& poster = promotion->adsButton->gameObject();
  const Box posterBox = BoxOf(poster);
  ASSERT_GT(posterBox.x1 - posterBox.x0, kWidth / 2);
  const render::FrameImage before = Frame();
  EXPECT_LT(Green(before, posterBox), 20) << "no poster yet";

  Click(Centre(*button));
  Play(20);
  ASSERT_TRUE(promotion->IsShown()) << "the click opened the overlay";
  const render::FrameImage open = Frame();
  if (std::getenv("KESTRIX_KEEP_SCREENSHOTS")) {
    std::string error;
    render::gl::WriteFramePng(
        open, std::filesystem::temp_directory_path() / "kestrix_promotion.png", error);
  }
  const int area = (posterBox.x1 - posterBox.x0) * (posterBox.y1 - posterBox.y0);
  EXPECT_GT(Changed(before, open, posterBox), area / 2) << "the poster covers the floor";
  EXPECT_GT(Green(open, posterBox), 100) << "its PLAY pill shows";

  Click(Centre(promotion->closeButton->gameObject()));
  Play(20);
  EXPECT_FALSE(promotion->IsShown());
  EXPECT_TRUE(device::OpenedUrls().empty()) << "closing opens no page";
  const render::FrameImage closed = Frame();
  EXPECT_LT(Green(closed, posterBox), 20) << "the poster is gone";
  EXPECT_LT(Changed(before, closed, posterBox), Changed(before, open, posterBox) / 4)
      << "the floor shows again (its notes move on)";
}

}  // namespace
}  // namespace kx::scene
