// A player's window: frames drawn straight into the window's back buffer (no offscreen
// target), readable until the window shows it; the window is not multisampled, so edges step.
#include <gtest/gtest.h>

#include <set>

#include "gl_window_test.h"
#include "platform/ui/text.h"

namespace kx::render::gl {
namespace {

GlRendererOptions IntoWindow() {
  GlRendererOptions options;
  options.intoWindow = true;
  return options;
}

struct Pixel {
  int r, g, b;
};
Pixel At(const FrameImage& frame, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
}

// Grey levels met between black and the lit square's own grey in the middle half of the rows.
std::size_t EdgeLevels(const FrameImage& frame, int inside) {
  std::set<int> levels;
  for (int row = frame.height / 4; row < 3 * frame.height / 4; ++row)
    for (int x = 0; x < frame.width; ++x) {
      const int g = At(frame, x, row).g;
      if (g > 8 && g < inside - 8) levels.insert(g / 8);
    }
  return levels.size();
}

class DirectWindowDisplay : public GlWindowTest {
 protected:
  DirectWindowDisplay() : GlWindowTest(270, 480, IntoWindow()) {}
};

TEST_F(DirectWindowDisplay, AFrameDrawnIntoTheWindowReadsBackAsDrawnBeforeItIsShown) {
  if (!Ready()) return;
  EXPECT_EQ(renderer->samples(), 0) << "the window is opened without samples";
  engine.CreateObject("pictures").AddComponent<PictureBook>().Add("red", RedPicture());
  AddImage(engine, "red", {540, 1920});  // the left half of the 1080x1920 reference screen
  auto& canvas = engine.CreateObject("labels").AddComponent<ui::Canvas>();
  engine::GameObject& label = engine.CreateObject("label", &canvas.gameObject());
  label.AddComponent<ui::UIRect>().Place({0, 0}, {540, 760}, {540, 400}, {0, 0});
  auto& text = label.AddComponent<ui::UIText>();
  text.text = "$88";
  text.fontSize = 200;
  text.color = {1, 1, 1, 1};

  engine.Step(1.0f / 60.0f);
  FrameImage frame;
  ASSERT_TRUE(renderer->ReadFrame(frame));
  ASSERT_EQ(frame.width, 270);
  ASSERT_EQ(frame.height, 480);
  const Pixel left = At(frame, 60, 400);
  EXPECT_EQ(left.r, 255);
  EXPECT_EQ(left.g, 0);
  const Pixel right = At(frame, 240, 40);
  EXPECT_EQ(right.r + right.g + right.b, 0) << "the clear colour where nothing is drawn";
  int inked = 0;  // the label's glyphs, in its box on the right half
  for (int y = 190; y < 290; ++y)
    for (int x = 140; x < 270; ++x) inked += At(frame, x, y).g > 200;
  EXPECT_GT(inked, 100) << "the label's text is drawn from the glyph atlas";
}

TEST_F(DirectWindowDisplay, WithoutSamplesASlantedEdgeSteps) {
  if (!Ready()) return;
  AddSlantedSquare(engine);
  engine.Step(1.0f / 60.0f);
  FrameImage frame;
  ASSERT_TRUE(renderer->ReadFrame(frame));
  const int inside = At(frame, frame.width / 2, frame.height / 2).g;
  ASSERT_GT(inside, 60) << "the square is drawn";
  EXPECT_LE(EdgeLevels(frame, inside), 1u) << "no blend between the square and the black";
}

}  // namespace
}  // namespace kx::render::gl
