// Smooth edges: the frame is drawn multisampled where the GL offers it, so the slanted edge
// of a shape blends into what lies behind it instead of stepping between the two colours.
#include <gtest/gtest.h>

#include <set>

#include "gl_window_test.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace kx::render::gl {
namespace {

class GlMultisampleDisplay : public GlWindowTest {
 protected:
  GlMultisampleDisplay() : GlWindowTest(160, 160) {}
};

TEST_F(GlMultisampleDisplay, ASlantedEdgeBlendsIntoTheBackground) {
  if (!Ready()) return;
  ASSERT_GT(renderer->samples(), 1) << "the GL here offers multisampling";
  // A flat white square turned 20 degrees in the picture plane: every edge is slanted.
  AddSlantedSquare(engine);
  engine.Step(1.0f / 60.0f);
  FrameImage frame;
  ASSERT_TRUE(renderer->ReadFrame(frame));

  // Along the middle row the square's left edge: the pixels between black and the square's
  // own colour take several levels in between.
  const int y = frame.height / 2;
  std::set<int> levels;
  int inside = 0;
  for (int x = 0; x < frame.width; ++x) {
    const int g = frame.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                              static_cast<std::size_t>(x)) *
                                 4 +
                             1];
    inside = std::max(inside, g);
  }
  ASSERT_GT(inside, 60) << "the square is drawn";
  for (int row = frame.height / 4; row < 3 * frame.height / 4; ++row)
    for (int x = 0; x < frame.width; ++x) {
      const int g =
          frame.rgba[(static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.width) +
                      static_cast<std::size_t>(x)) *
                         4 +
                     1];
      if (g > 8 && g < inside - 8) levels.insert(g / 8);
    }
  EXPECT_GE(levels.size(), 3u) << "edge pixels only in the two colours: jagged";
}

}  // namespace
}  // namespace kx::render::gl
