// Pressing a button: held down it shows pressed, released on it it clicks, dragged off it
// neither; taps fed without a press (bots) click as they always have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/press_tracker.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_fixture.h"

namespace kx::ui {
namespace {

using testing::UiScene;

// Two buttons side by side, and a router.
class Pressing : public ::testing::Test {
 protected:
  // The left button spans x 200..400 and the right one 600..800, both y 910..1010; the points in
  // the tests are chosen from these ranges. The listeners log names into one list, so both the
  // order and the number of clicks can be checked. One frame runs before the test body starts.
  Pressing() {
    left = &scene.Button("left", {300, 960}, {200, 100});
    right = &scene.Button("right", {700, 960}, {200, 100});
    left->onClick.AddListener([this] { clicks.push_back("left"); });
    right->onClick.AddListener([this] { clicks.push_back("right"); });
    scene.engine.CreateObject("router").AddComponent<TapRouter>();
    scene.engine.Step(0.016f);
  }
  engine::Input& input() { return scene.engine.input(); }
  static Vec2 At(Vec2 reference) { return UiScene::Screen(reference); }
  // Input calls only queue what happened; the router acts on it when the engine steps. A test
  // therefore steps after an event before it looks at the buttons.
  void Step() { scene.engine.Step(0.016f); }

  // The scene owns the objects behind left and right, so these pointers are good only while it
  // lives and the buttons are not destroyed.
  UiScene scene;
  UIButton* left = nullptr;
  UIButton* right = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(Pressing, HeldDownTheButtonShowsPressedAndReleasedOnItItClicksOnce) {
  input().PointerDown(At({300, 960}));
  Step();
  EXPECT_TRUE(left->isHeld());
  EXPECT_EQ(left->CurrentTint(), left->pressedTint);
  EXPECT_FALSE(right->isHeld());
  EXPECT_TRUE(clicks.empty()) << "nothing clicks before the release";
  input().PointerMove(At({320, 970}));  // a wobble inside the button
  Step();
  EXPECT_TRUE(left->isHeld());
  input().PointerUp(At({320, 970}));
  Step();
  EXPECT_FALSE(left->isHeld());
  EXPECT_EQ(clicks, std::vector<std::string>{"left"});
}

TEST_F(Pressing, DraggedOffTheLookComesBackAndTheReleaseClicksNothing) {
  input().PointerDown(At({300, 960}));
  Step();
  // The press still belongs to the left button while the pointer is over the right one. That is
  // why the right one does not light up and why the look returns when the pointer comes back.
  input().PointerMove(At({700, 960}));  // onto the other button
  Step();
  EXPECT_FALSE(left->isHeld()) << "dragged off: normal look";
  EXPECT_FALSE(right->isHeld()) << "a press that began elsewhere does not take it";
  input().PointerMove(At({310, 960}));
  Step();
  EXPECT_TRUE(left->isHeld()) << "dragged back on: pressed again";
  input().PointerMove(At({700, 960}));
  Step();
  // The release lies on a button, but not on the one where the press began, so neither listener
  // runs.
  input().PointerUp(At({700, 960}));
  Step();
  EXPECT_TRUE(clicks.empty()) << "released over another button: neither clicks";
  EXPECT_FALSE(left->isHeld());
}

TEST_F(Pressing, QuickClicksAndFedTapsClickAsBefore) {
  // Down and up between two frames: the press is never seen held but still clicks.
  input().PointerDown(At({700, 960}));
  // No frame runs between down and up, so a router that only compared the pointer's state from
  // frame to frame would miss this click.
  input().PointerUp(At({700, 960}));
  Step();
  // A bot's tap, with no press at all.
  input().TapAt(At({300, 960}));
  Step();
  // A release whose press went down before the window saw it.
  input().PointerUp(At({300, 960}));
  Step();
  EXPECT_EQ(clicks, (std::vector<std::string>{"right", "left", "left"}));
  // The click came in the first of three steps, so the flash has to outlast two more frames of 16
  // ms.
  EXPECT_TRUE(right->isPressed()) << "a quick click still flashes the pressed look";
}

TEST_F(Pressing, APressOnSomethingElseOrABlockedScreenHoldsNothing) {
  // At y 1500 the point is above both buttons, so the press starts with no owner. Moving onto the
  // left button later must not give it one.
  input().PointerDown(At({540, 1500}));  // empty canvas
  Step();
  input().PointerMove(At({300, 960}));
  Step();
  EXPECT_FALSE(left->isHeld());
  input().PointerUp(At({300, 960}));
  Step();
  EXPECT_TRUE(clicks.empty()) << "dragged onto a button from elsewhere: no click";

  auto* router = scene.engine.FindObjectOfType<TapRouter>();
  // The check is set before the pointer goes down, so the press is refused from its start.
  router->inputBlocked = [] { return true; };
  input().PointerDown(At({300, 960}));
  Step();
  EXPECT_FALSE(left->isHeld()) << "an advert over the screen";
  router->inputBlocked = {};
  // The pointer is still down over the left button when the block ends. Who owns a press is
  // settled when it begins, so this frame must not hand it over.
  Step();
  EXPECT_FALSE(left->isHeld()) << "the press began while blocked: it stays nobody's";
}

TEST_F(Pressing, AButtonThatGoesAwayOrGreysOutMidPressDoesNotStayPressed) {
  input().PointerDown(At({300, 960}));
  Step();
  // Asserted, because the checks below would pass for the wrong reason if the button had never
  // been held.
  ASSERT_TRUE(left->isHeld());
  left->interactable = false;
  // The disabled tint wins at once, with no step between, even though the pointer is still down.
  EXPECT_EQ(left->CurrentTint(), left->disabledTint);
  input().PointerUp(At({300, 960}));
  Step();
  EXPECT_TRUE(clicks.empty());

  left->interactable = true;
  input().PointerDown(At({300, 960}));
  Step();
  // No step follows: the router has to drop its press as it is disabled, since a disabled router
  // gets no later frame to do it in.
  scene.engine.FindObjectOfType<TapRouter>()->SetEnabled(false);
  EXPECT_FALSE(left->isHeld()) << "a router switched off lets go of its press";
}

TEST(PressTracker, ClicksOnlyWhereThePressBeganForThePressItFollows) {
  UiScene scene;
  UIButton& a = scene.Button("a", {300, 960}, {100, 100});
  UIButton& b = scene.Button("b", {700, 960}, {100, 100});
  PressTracker tracker;
  // The tracker is driven directly, without a router; 3 is the number of the press that it
  // follows.
  tracker.Press(3, &a);
  struct Case {
    unsigned press;
    const UISelectable* target;
    bool clicks;
  };
  // Only a different button under the followed press is refused. A null target passes, and so do
  // press 0, as for a tap without a press, and press 2, which is not the one followed.
  for (const Case& c : {Case{3, &a, true}, Case{3, &b, false}, Case{3, nullptr, true},
                        Case{0, &b, true}, Case{2, &b, true}})
    EXPECT_EQ(tracker.MayClick(c.press, c.target), c.clicks) << c.press;
  tracker.Hover(true, &a);
  EXPECT_EQ(tracker.held(), &a);
  // The tracker still refers to the button here. After the destruction held() has to give null,
  // not a pointer to an object that is gone.
  scene.engine.Destroy(a.gameObject());
  scene.engine.Step(0.016f);
  EXPECT_EQ(tracker.held(), nullptr) << "a destroyed button is not held";
}

TEST(RectMaskHits, WhatAMaskCutsOffTakesNoTaps) {
  UiScene scene;
  // The strip spans x 340-740; the button on it x 640-840, its right part cut off.
  engine::GameObject& strip = scene.Box("strip", {540, 100}, {400, 100});
  UIRectMask& mask = strip.AddComponent<UIRectMask>();
  // The centre is in the strip's own units: the strip's corner is (340, 50), so (400, 50) lands on
  // canvas (740, 100).
  UIButton& button = scene.Button("more", {400, 50}, {200, 100}, &strip);
  EXPECT_EQ(scene.HitAt({700, 100}).selectable, &button);
  EXPECT_FALSE(scene.HitAt({800, 100}).taken()) << "cut off: the tap goes to what lies below";
  // With the mask disabled its clipping ends, and the same point that missed before hits the
  // button.
  mask.SetEnabled(false);
  EXPECT_EQ(scene.HitAt({800, 100}).selectable, &button);
}

}  // namespace
}  // namespace kx::ui
