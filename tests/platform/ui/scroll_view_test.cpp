#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include "platform/ui/tap_router.h"
#include "ui_fixture.h"

namespace kx::ui {
namespace {

// A viewport 1000 tall at the canvas's middle with a list of 3000, one button on each 300 of
// it, and the tap router; frames of 1/64 s.
class ScrollViewTest : public ::testing::Test, protected testing::UiScene {
 protected:
  static constexpr float kFrame = 1.0f / 64.0f;
  ScrollViewTest() {
    engine.CreateObject("router").AddComponent<TapRouter>();
    engine::GameObject& viewport = Box("viewport", {540.0f, 960.0f}, {800.0f, 1000.0f});
    viewport.AddComponent<UIImage>().color.a = 0.0f;
    viewport.AddComponent<UIRectMask>();
    view = &viewport.AddComponent<UIScrollView>();
    engine::GameObject& content = engine.CreateObject("content", &viewport);
    auto& rect = content.AddComponent<UIRect>();
    rect.Place(Vec2(0.5f, 1.0f), Vec2(0.0f), {800.0f, 3000.0f}, Vec2(0.5f, 1.0f));
    view->content = &rect;
    for (int i = 0; i < 10; ++i) {
      UIButton& button = Button("row", {400.0f, 3000.0f - 150.0f - 300.0f * static_cast<float>(i)},
                                {700.0f, 200.0f}, &content);
      button.onClick.AddListener([this, i] { clicked.push_back(i); });
    }
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  // A finger down at a reference point, moved in `steps` frames by `dy` (up > 0), then lifted.
  void Drag(Vec2 from, float dy, int steps) {
    engine.input().PointerDown(Screen(from));
    Step();
    for (int i = 1; i <= steps; ++i) {
      engine.input().PointerMove(
          Screen(from + Vec2(0.0f, dy * static_cast<float>(i) / static_cast<float>(steps))));
      Step();
    }
    engine.input().PointerUp(Screen(from + Vec2(0.0f, dy)));
    Step();
  }
  void Tap(Vec2 at) {
    engine.input().PointerDown(Screen(at));
    Step();
    engine.input().PointerUp(Screen(at));
    Step();
  }

  UIScrollView* view = nullptr;
  std::vector<int> clicked;
};

// The viewport spans y 460..1460 on the canvas; the first row's centre is at 1310.
TEST_F(ScrollViewTest, AShortTapPressesTheRowUnderItAndADragPressesNothing) {
  EXPECT_FLOAT_EQ(view->MaxScroll(), 2000.0f);
  Tap({540.0f, 1310.0f});
  EXPECT_EQ(clicked, std::vector<int>{0});

  clicked.clear();
  Drag({540.0f, 1310.0f}, 300.0f, 6);
  EXPECT_TRUE(clicked.empty()) << "a drag that ends on a button does not press it";
  EXPECT_GT(view->scrollPosition(), 250.0f);
}

TEST_F(ScrollViewTest, ADragFollowsTheFingerWithinTheEndsAndAFlingGlidesThenStops) {
  Drag({540.0f, 700.0f}, -400.0f, 4);  // down the page at the top: held at 0
  EXPECT_FLOAT_EQ(view->scrollPosition(), 0.0f);
  EXPECT_FLOAT_EQ(view->content->anchoredPosition.y, 0.0f);

  Drag({540.0f, 700.0f}, 600.0f, 3);  // a quick flick up
  const float released = view->scrollPosition();
  EXPECT_GT(view->velocity(), 0.0f);
  Step(16);
  EXPECT_GT(view->scrollPosition(), released) << "it glides on";
  Step(64 * 6);
  EXPECT_FLOAT_EQ(view->velocity(), 0.0f) << "and stops";
  EXPECT_LE(view->scrollPosition(), view->MaxScroll());
  EXPECT_FLOAT_EQ(view->content->anchoredPosition.y, view->scrollPosition());

  for (int i = 0; i < 10; ++i) Drag({540.0f, 600.0f}, 800.0f, 2);
  Step(64 * 6);
  EXPECT_FLOAT_EQ(view->scrollPosition(), view->MaxScroll()) << "held at the bottom";
}

TEST_F(ScrollViewTest, APressThatStopsAGlidePressesNothing) {
  Drag({540.0f, 700.0f}, 600.0f, 2);
  ASSERT_GT(view->velocity(), 0.0f);
  Tap({540.0f, 1000.0f});
  EXPECT_TRUE(clicked.empty());
  EXPECT_FLOAT_EQ(view->velocity(), 0.0f);
  Tap({540.0f, 1000.0f});
  EXPECT_EQ(clicked.size(), 1u) << "the next tap presses again";
}

TEST_F(ScrollViewTest, TheWheelScrollsOnlyOverTheViewAndScrollToHoldsWithinTheEnds) {
  engine.input().Wheel(Screen({540.0f, 960.0f}), -2.0f);  // down the page
  Step();
  EXPECT_FLOAT_EQ(view->scrollPosition(), 2.0f * view->wheelStep);
  engine.input().Wheel(Screen({540.0f, 100.0f}), -2.0f);  // beside the view
  Step();
  EXPECT_FLOAT_EQ(view->scrollPosition(), 2.0f * view->wheelStep);
  engine.input().Wheel(Screen({540.0f, 960.0f}), 10.0f);
  Step();
  EXPECT_FLOAT_EQ(view->scrollPosition(), 0.0f);
  view->ScrollTo(5000.0f);
  EXPECT_FLOAT_EQ(view->scrollPosition(), 2000.0f);
  view->ScrollTo(-3.0f);
  EXPECT_FLOAT_EQ(view->scrollPosition(), 0.0f);
}

TEST_F(ScrollViewTest, RowsCutOffByTheViewTakeNoTapsAndATapOfNoPressIsNeverSwallowed) {
  // The fifth row's centre (y 160 on the canvas) lies below the viewport.
  engine.input().TapAt(Screen({540.0f, 160.0f}));
  Step();
  EXPECT_TRUE(clicked.empty());
  view->ScrollTo(1200.0f);  // now at 1360
  engine.input().TapAt(Screen({540.0f, 1360.0f}));
  Step();
  EXPECT_EQ(clicked, std::vector<int>{4});
}

}  // namespace
}  // namespace kx::ui
