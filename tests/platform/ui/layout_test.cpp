// Layout rectangles: anchors, pivots, nesting and scale on the 1080 × 1920 canvas; the fit of
// the canvas into windows of other shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/ui.h"
#include "platform/ui/ui_fixture.h"

namespace kx::ui {
namespace {

using engine::GameObject;
using testing::UiScene;

// Checks the arithmetic that turns anchors, pivot, position and size into rectangles in canvas
// units, and the mapping between those units and window pixels. The layout tests build objects
// under a UiScene canvas and compare world rectangles given as a minimum corner and a size, with y
// growing upwards. The fit tests feed window sizes to ScreenFit, whose screen points have y
// growing downwards, so the mapping flips that axis as well as scaling it. The last test ties the
// two together by reading the mapping through a live canvas.
void ExpectRect(const Rect& r, Vec2 min, Vec2 size) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.size.x, size.x, 1e-3f);
  EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}

// One row of the anchor table: five inputs copied onto a UIRect and the rectangle they must give.
// The rows are filled by position, so the order of these fields is also the order of the braces in
// the table.
struct AnchorCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vec2 expectedMin, expectedSize;
};

class AnchorLayout : public ::testing::TestWithParam<AnchorCase> {};

// The box is a direct child of the canvas, so its parent rectangle is the full 1080 × 1920 and its
// world rectangle needs no further offset or scale.
TEST_P(AnchorLayout, PlacesTheRectangleInTheCanvas) {
  const AnchorCase& c = GetParam();
  UiScene scene;
  UIRect& rect = scene.engine.CreateObject("box", scene.canvasObject).AddComponent<UIRect>();
  rect.anchorMin = c.anchorMin;
  rect.anchorMax = c.anchorMax;
  rect.pivot = c.pivot;
  rect.anchoredPosition = c.anchoredPosition;
  rect.sizeDelta = c.sizeDelta;
  ExpectRect(rect.WorldRect(), c.expectedMin, c.expectedSize);
  // The size from the anchors equals the world size here because nothing in the chain is scaled;
  // the scale test below shows the two parting.
  EXPECT_EQ(rect.size(), c.expectedSize);
}

// Size is the anchor span plus sizeDelta, and the pivot point sits at the anchor plus
// anchoredPosition. CentredBox: the anchor is (540, 960), the pivot (550, 980), and half of 100 ×
// 50 taken off gives (500, 955). StretchedWithMargins: the span is the whole canvas, so -40 and
// -100 leave 1040 × 1820 with margins of 20 and 50. OffCentrePivotShiftsTheBox: a quarter of 100
// lies left of 540 and all of 40 below 960, giving (515, 920). The names become test names, so
// they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AnchorLayout,
                         ::testing::Values(AnchorCase{"CentredBox",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {10, 20},
                                                      {100, 50},
                                                      {500, 955},
                                                      {100, 50}},
                                           AnchorCase{"StretchedWithMargins",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-40, -100},
                                                      {20, 50},
                                                      {1040, 1820}},
                                           AnchorCase{"TopRightCornerPivot",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-10, -10},
                                                      {200, 100},
                                                      {870, 1810},
                                                      {200, 100}},
                                           AnchorCase{"BottomBarStretchedAcross",
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 30},
                                                      {0, 120},
                                                      {0, 30},
                                                      {1080, 120}},
                                           AnchorCase{"BottomLeftPivotAtAQuarter",
                                                      {0.25f, 0.75f},
                                                      {0.25f, 0.75f},
                                                      {0, 0},
                                                      {5, 5},
                                                      {10, 10},
                                                      {275, 1445},
                                                      {10, 10}},
                                           AnchorCase{"OffCentrePivotShiftsTheBox",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.25f, 1},
                                                      {0, 0},
                                                      {100, 40},
                                                      {515, 920},
                                                      {100, 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, NestedRectanglesAreLaidOutInTheirParents) {
  UiScene scene;
  GameObject& panel = scene.engine.CreateObject("panel", scene.canvasObject);
  panel.AddComponent<UIRect>().sizeDelta = {400, 400};  // centred
  GameObject& inner = scene.engine.CreateObject("inner", &panel);
  UIRect& innerRect = inner.AddComponent<UIRect>();
  innerRect.Stretch();
  innerRect.sizeDelta = {-20, -20};
  GameObject& icon = scene.engine.CreateObject("icon", &inner);
  icon.AddComponent<UIRect>().Place({0, 1}, {10, -10}, {50, 50}, {0, 1});  // top-left corner

  // A centred 400 square starts 200 left of and below (540, 960).
  ExpectRect(WorldRectOf(panel), {340, 760}, {400, 400});
  // Stretched over the panel, a sizeDelta of -20 takes 10 off each side: the corner moves by 10
  // and 380 remains.
  ExpectRect(WorldRectOf(inner), {350, 770}, {380, 380});
  // The top-left corner of inner is (350, 770 + 380) = (350, 1150). The offset moves the icon's
  // own top-left corner to (360, 1140), and its height of 50 puts the minimum y at 1090.
  ExpectRect(WorldRectOf(icon), {360, 1090}, {50, 50});

  // An object without a rectangle of its own fills its parent.
  GameObject& plain = scene.engine.CreateObject("plain", &inner);
  ExpectRect(WorldRectOf(plain), {350, 770}, {380, 380});
}

TEST(Layout, ScaleActsAboutThePivotAndCarriesToChildren) {
  UiScene scene;
  GameObject& button = scene.engine.CreateObject("button", scene.canvasObject);
  button.AddComponent<UIRect>().sizeDelta = {100, 100};
  button.transform.localScale = {2, 2, 1};
  GameObject& badge = scene.engine.CreateObject("badge", &button);
  badge.AddComponent<UIRect>().Place({1, 1}, {0, 0}, {20, 20});

  // Unscaled, the button spans 490 to 590 across; doubling about its centre pivot pushes both
  // edges out by 50, so it starts at 440 and not at 490.
  ExpectRect(WorldRectOf(button), {440, 860}, {200, 200});
  // The badge is centred on the button's scaled top-right corner, (640, 1060). Its own 20 doubles
  // to 40, so it starts 20 below and left of that corner.
  ExpectRect(WorldRectOf(badge), {620, 1040}, {40, 40});
  // The unscaled size is still what the anchors say.
  EXPECT_EQ(button.GetComponent<UIRect>()->size(), Vec2(100, 100));

  // A mirrored object keeps a positive size.
  button.transform.localScale = {-1, 1, 1};
  // A scale of -1 swaps the left and right edges about the pivot, so the minimum has to be picked
  // again after scaling. With the pivot in the centre the box lands back on 490 to 590.
  ExpectRect(WorldRectOf(button), {490, 910}, {100, 100});
}

TEST(Layout, SetSizeKeepsTheAnchorsSpan) {
  UiScene scene;
  UIRect& rect = scene.engine.CreateObject("box", scene.canvasObject).AddComponent<UIRect>();
  rect.Stretch();
  rect.SetSize({500, 600});
  // SetSize writes the difference between the wanted size and the anchor span, here -580 and
  // -1320, and leaves the anchors alone. Storing 500 × 600 directly would add them to the full
  // canvas.
  EXPECT_EQ(rect.sizeDelta, Vec2(500 - 1080, 600 - 1920));
  EXPECT_EQ(rect.size(), Vec2(500, 600));
}

TEST(Layout, ObjectsOutsideACanvasHaveNoCanvasRectangle) {
  engine::Engine engine;
  GameObject& loose = engine.CreateObject("loose");
  UIRect& rect = loose.AddComponent<UIRect>();
  rect.sizeDelta = {30, 40};
  // With no canvas above it there is no space to place the object in, so the world rectangle is
  // empty, while size() still answers from sizeDelta since the default anchors add no span.
  EXPECT_EQ(WorldRectOf(loose), Rect{});
  EXPECT_EQ(rect.size(), Vec2(30, 40));
  EXPECT_EQ(rect.canvas(), nullptr);
}

// A window size with the single scale and the top-left offset, in screen units, that the fit must
// find for it.
struct FitCase {
  const char* name;
  Vec2 screen;
  float scale;
  Vec2 offset;
};

class CanvasFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasFit, FitsTheCanvasWholeAndCentred) {
  const FitCase& c = GetParam();
  const render::ScreenFit fit = render::ScreenFit::Of(c.screen);
  EXPECT_NEAR(fit.scale, c.scale, 1e-5f);
  EXPECT_NEAR(fit.offset.x, c.offset.x, 1e-3f);
  EXPECT_NEAR(fit.offset.y, c.offset.y, 1e-3f);
  // The canvas corners land on the fitted area and come back.
  const Vec2 topLeft = fit.ReferenceToScreen({0, 1920});
  EXPECT_NEAR(topLeft.x, c.offset.x, 1e-3f);
  EXPECT_NEAR(topLeft.y, c.offset.y, 1e-3f);
  const Vec2 centre = fit.ScreenToReference(c.screen * 0.5f);
  EXPECT_NEAR(centre.x, 540.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 960.0f, 1e-2f);
  const Vec2 back = fit.ScreenToReference(fit.ReferenceToScreen({123, 456}));
  EXPECT_NEAR(back.x, 123.0f, 1e-2f);
  EXPECT_NEAR(back.y, 456.0f, 1e-2f);
  // Never stretched: one scale for both axes means the used area has the canvas's aspect.
  const Vec2 used = c.screen - 2.0f * fit.offset;
  EXPECT_NEAR(used.x / used.y, 1080.0f / 1920.0f, 1e-4f);
}

// The scale is the smaller of width / 1080 and height / 1920, and the rest is split evenly between
// two bars. For 1920 × 1080 the ratios are 1.78 and 0.5625; the used width is 1080 × 0.5625 =
// 607.5, leaving (1920 - 607.5) / 2 = 656.25 on each side.
INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasFit,
    ::testing::Values(FitCase{"SameShapeHalfSize", {540, 960}, 0.5f, {0, 0}},
                      FitCase{"WiderWindowGetsSideBars", {1080, 1080}, 0.5625f, {236.25f, 0}},
                      FitCase{"TallerWindowGetsTopAndBottomBars", {1080, 2400}, 1.0f, {0, 240}},
                      FitCase{"LandscapeDesktop", {1920, 1080}, 0.5625f, {656.25f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasFitEdges, BarsAreOffTheCanvasAndAnEmptyWindowGivesTheIdentity) {
  const render::ScreenFit wide = render::ScreenFit::Of({1080, 1080});
  // The left bar is 236.25 wide here, so screen x 100 maps to (100 - 236.25) / 0.5625, about -242,
  // which is outside the canvas instead of being clamped to its edge.
  EXPECT_FALSE(wide.OnCanvas(wide.ScreenToReference({100, 540})));  // left bar
  EXPECT_TRUE(wide.OnCanvas(wide.ScreenToReference({540, 540})));

  // A zero size would give a scale of zero, and mapping back divides by the scale; falling back to
  // 1 keeps the results finite.
  const render::ScreenFit none = render::ScreenFit::Of({0, 0});
  EXPECT_EQ(none.scale, 1.0f);
  EXPECT_EQ(none.offset, Vec2(0.0f));
  EXPECT_TRUE(std::isfinite(none.ScreenToReference({10, 10}).x));
}

TEST(CanvasFitEdges, CanvasFollowsTheEngineWindow) {
  UiScene scene;
  scene.engine.input().SetScreenSize({540, 960});
  // At half size, screen x 270 is reference x 540, and the screen's top row is the canvas's top,
  // 1920. The canvas picks up the new size with no frame stepped in between.
  EXPECT_EQ(scene.canvas->ScreenToReference({270, 0}), Vec2(540, 1920));
  EXPECT_EQ(scene.canvas->ReferenceToScreen({0, 0}), Vec2(0, 960));
}

}  // namespace
}  // namespace kx::ui
