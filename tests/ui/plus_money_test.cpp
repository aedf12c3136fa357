/*
 * Spawns the floating amount popup, sets its text and steps the engine to see it rise and remove
 * itself. Spawn() returns the component for direct use and keeps a Ref to its object in popup,
 * which turns false once the object is gone. After the popup's end only that Ref may be tested,
 * because the returned reference then points at a destroyed component.
 */
#include "ui/plus_money.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "ui_world.h"

namespace Kestrix {
namespace {

using testing_ui::UiWorld;

class PLusMoneyTest : public UiWorld {
 protected:
  // The popup as its template builds it: two 3D texts and an animator whose "Fly" rises one
  // unit in 0.75 s ("FlyGold" likewise).
  PLusMoney& Spawn(bool withAnimator = true) {
    auto& object = engine.CreateObject("plus");
    auto& plus = object.AddComponent<PLusMoney>();
    plus.textPlus = &Child(object, "plus").AddComponent<kx::render::TextMesh>();
    plus.textPlusGold = &Child(object, "gold").AddComponent<kx::render::TextMesh>();
    if (withAnimator) {
      auto& animator = object.AddComponent<kx::anim::Animator>();
      for (const char* state : {"Fly", "FlyGold"}) {
        kx::anim::Clip clip(state, 0.75f);
        clip.Track(kx::anim::ClipProperty::PositionY,
                   kx::anim::Curve::Line(0.0f, 0.0f, 0.75f, 1.0f));
        animator.AddState(state, kx::anim::MakeClip(std::move(clip)));
      }
      plus.anim = &animator;
    }
    popup = kx::engine::Ref<kx::engine::GameObject>(object);
    return plus;
  }

  kx::engine::Ref<kx::engine::GameObject> popup;
};

TEST_F(PLusMoneyTest, ShowsTheAmountInItsGeneralForm) {
  struct Case {
    float amount;
    const char* text;
  };
  // The amounts are exact as floats, so the texts have no rounding noise. 1234567 has seven
  // digits: the usual six-digit general format would give 1.23457e+06 instead.
  for (const Case& c : {Case{10.0f, "+$10"}, Case{2.5f, "+$2.5"}, Case{1234567.0f, "+$1234567"},
                        Case{0.125f, "+$0.125"}}) {
    PLusMoney& plus = Spawn();
    plus.UpdateText(c.amount, false);
    EXPECT_EQ(plus.textPlus->text, c.text);
    EXPECT_EQ(plus.textPlusGold->text, "x10");
  }
}

TEST_F(PLusMoneyTest, RisesWithItsAnimationAndRemovesItselfAtTheEnd) {
  struct Case {
    bool gold;
    const char* state;
  };
  for (const Case& c : {Case{false, "Fly"}, Case{true, "FlyGold"}}) {
    PLusMoney& plus = Spawn();
    plus.UpdateText(5.0f, c.gold);
    EXPECT_TRUE(plus.anim->IsInState(c.state));
    Run(0.375);
    ASSERT_TRUE(popup);
    // Halfway through the 0.75 s clip the height is 0.5. One frame of 1/64 s moves it by about
    // 0.021, so the tolerance of 0.03 forgives one frame of offset but not two.
    EXPECT_NEAR(popup->transform.localPosition.y, 0.5f, 0.03f);
    Run(0.5);
    EXPECT_FALSE(popup) << c.state;
  }
}

TEST_F(PLusMoneyTest, APopupWithoutAnimationDoesNotStayOnTheFloor) {
  // The capture has to exist before the popup is set up, or a message logged at once would be
  // missed.
  kx::log::Capture capture;
  PLusMoney& plus = Spawn(false);
  plus.UpdateText(5.0f, false);
  // Exactly one frame: with no clip to wait for, the popup must go right away and leave a log
  // message.
  Run(1.0 / 64.0);
  EXPECT_FALSE(popup);
  EXPECT_TRUE(capture.HasPiece("PLusMoney"));
}

}  // namespace
}  // namespace Kestrix
