// The sorting floor as the player sees it, looked at in regions of the frame.
#include <gtest/gtest.h>

#include "floor/banknote.h"
#include "floor/slot.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "scene/scene_look.h"
#include "scene_display.h"
#include "ui/plus_money.h"

namespace kx::scene::testing_scene {
namespace {

using engine::Vec3;

using FloorDisplay = SceneDisplayTest;

// The robot hand's note rain falls into the slots: no piece lands on the rim beside the first
// slot or falls through the floor below the slots.
TEST_F(FloorDisplay, TheRobotHandsNoteRainStaysOverItsSlots) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  manager().playerData.robotNum = 1;
  manager().AutoSort();
  Run(1.5);
  const render::FrameImage raining = Draw();
  Keep(raining, "rain");
  for (const auto& rain : manager().moneyRainEffect) rain->gameObject().SetActive(false);
  const render::FrameImage dry = Draw();

  // The floor's inner edges on screen: the rails beside it and the near rail below the slots.
  const Vec3 nearLeft{look::kFloorMinX, 0.0f, look::kFloorNearZ};
  const Vec3 farLeft{look::kFloorMinX, 0.0f, look::kFloorFarZ};
  const Vec3 nearRight{look::kFloorMaxX, 0.0f, look::kFloorNearZ};
  const Vec3 farRight{look::kFloorMaxX, 0.0f, look::kFloorFarZ};
  const render::Camera& camera = *render::Camera::MainOf(engine);
  const auto screen = [&](const Vec3& p) { return camera.WorldToScreenPoint(p); };
  // A line of the floor's outline through two points on screen, answered at row y.
  const auto xAtRow = [](const Vec3& a, const Vec3& b, float y) {
    return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
  };
  const Vec3 nl = screen(nearLeft), fl = screen(farLeft), nr = screen(nearRight),
             fr = screen(farRight);
  int rained = 0, astray = 0;
  for (int y = 0; y < raining.height; ++y)
    for (int x = 0; x < raining.width; ++x) {
      if (Differing(raining, dry, {x, y, x + 1, y + 1}, 8) == 0) continue;
      ++rained;
      const float row = static_cast<float>(y) + 0.5f, column = static_cast<float>(x) + 0.5f;
      const bool onTheFloor = column > xAtRow(nl, fl, row) && column < xAtRow(nr, fr, row) &&
                              row < std::max(nl.y, nr.y);
      if (!onTheFloor) ++astray;
    }
  EXPECT_GT(rained, 100) << "the rain is drawn";
  EXPECT_LT(astray, rained / 100) << "rain pieces over the rim or below the slots";
}

// A note lying in its slot covers the slot's big currency sign: drawn with and without the
// sign, the middle of the note is the same picture.
TEST_F(FloorDisplay, ANoteInItsSlotLiesOverTheSlotsSign) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  Kestrix::Dollar* note = WaitForIdleNote();
  ASSERT_NE(note, nullptr);
  engine::Ref<Kestrix::Dollar> tapped(note);
  engine.input().TapAt(ScreenPointOf(note->transform().position()));
  Run(1.0);
  ASSERT_TRUE(tapped);
  ASSERT_EQ(tapped->CurrentState, Kestrix::DollarState::IN_SLOT);
  Kestrix::Slot& slot = *manager().GetCorrectSlot(tapped->data.currency);
  ASSERT_TRUE(slot.symbolText);
  ASSERT_FALSE(slot.symbolText->text.empty());

  // The middle of the note's sheet on screen (1 wide, 0.5 deep before its scale).
  const auto& t = tapped->mesh->gameObject().transform;
  const Vec3 c = t.position();
  const Vec3 across = t.right() * (0.3f * t.lossyScale().x);
  const Vec3 along = t.forward() * (0.15f * t.lossyScale().z);
  const PixelBox box =
      ScreenBoxOf({c - across - along, c + across - along, c - across + along, c + across + along});
  ASSERT_GT(box.area(), 40);
  const render::FrameImage withSign = Draw();
  Keep(withSign, "note_in_slot");
  slot.symbolText->gameObject().SetActive(false);
  const render::FrameImage withoutSign = Draw();
  EXPECT_LT(Differing(withSign, withoutSign, box, 12), box.area() / 50)
      << "the sign is drawn over the note";
}

// Notes landing in one slot at once raise one popup with their total, in light figures with a
// dark outline, clear of the slot's upgrade pin.
TEST_F(FloorDisplay, NotesLandingAtOnceShareOneReadablePopupClearOfThePin) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  Kestrix::Slot& slot = *manager().GetCorrectSlot(Kestrix::DollarType::USD);
  slot.ShowUpgrade(true);
  const Vec3 at = slot.transform().position() + Kestrix::Slot::kPopupOffset;
  for (int i = 0; i < 3; ++i) {
    manager().CollectMoney({Kestrix::DollarType::USD, 1}, at);
    engine.Step(kFrame);
  }
  Run(0.2);
  std::vector<Kestrix::PLusMoney*> popups = engine.FindObjectsOfType<Kestrix::PLusMoney>();
  ASSERT_EQ(popups.size(), 1u) << "one popup for notes landing together";
  EXPECT_EQ(popups[0]->textPlus->text, "+$3");

  const render::FrameImage shown = Draw();
  Keep(shown, "popup");
  popups[0]->gameObject().SetActive(false);
  const render::FrameImage hidden = Draw();
  int popupPixels = 0, light = 0, dark = 0;
  PixelBox drawn{kWidth, kHeight, 0, 0};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (Differing(shown, hidden, {x, y, x + 1, y + 1}, 10) == 0) continue;
      ++popupPixels;
      const Rgb p = At(shown, x, y);
      const int luma = (p.r * 3 + p.g * 6 + p.b) / 10;
      light += luma > 200;
      dark += luma < 90;
      drawn = {std::min(drawn.x0, x), std::min(drawn.y0, y), std::max(drawn.x1, x + 1),
               std::max(drawn.y1, y + 1)};
    }
  ASSERT_GT(popupPixels, 40);
  EXPECT_GT(light, popupPixels / 8) << "light figures";
  EXPECT_GT(dark, popupPixels / 8) << "a dark outline around them";

  const Vec3 pin = slot.upgradePin->transform.position();
  const PixelBox pinBox = ScreenBoxOf({pin - Vec3(0.1f, 0.0f, 0.1f), pin + Vec3(0.1f, 0.0f, 0.1f)});
  const bool overlaps =
      drawn.x0 < pinBox.x1 && pinBox.x0 < drawn.x1 && drawn.y0 < pinBox.y1 && pinBox.y0 < drawn.y1;
  EXPECT_FALSE(overlaps) << "the popup covers the upgrade pin";
}

// A window narrower than the portrait the floor is composed for: the whole floor stays in the
// picture (its four corners inside the window) and every slot stays over the tab bar, where the
// letterboxed interface expects it.
class NarrowFloorDisplay : public SceneDisplayTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    ASSERT_TRUE(display_.Open(error, 400, 960)) << error;
    ASSERT_TRUE(display_.DrawInto(engine, error)) << error;
  }
};

TEST_F(NarrowFloorDisplay, TheWholeFloorAndItsSlotsStayInViewAboveTheTabBar) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  const render::FrameImage frame = Draw();
  Keep(frame, "narrow_floor");
  const render::Camera& camera = *render::Camera::MainOf(engine);
  for (const Vec3& corner : {Vec3{look::kFloorMinX, 0.0f, look::kFloorNearZ},
                             Vec3{look::kFloorMaxX, 0.0f, look::kFloorNearZ},
                             Vec3{look::kFloorMinX, 0.0f, look::kFloorFarZ},
                             Vec3{look::kFloorMaxX, 0.0f, look::kFloorFarZ}}) {
    const Vec3 p = camera.WorldToScreenPoint(corner);
    EXPECT_GE(p.x, 0.0f) << corner.x << "," << corner.z;
    EXPECT_LE(p.x, static_cast<float>(frame.width)) << corner.x << "," << corner.z;
    EXPECT_GE(p.y, 0.0f) << corner.x << "," << corner.z;
    EXPECT_LE(p.y, static_cast<float>(frame.height)) << corner.x << "," << corner.z;
  }
  constexpr float kTabBarTop = 128.0f;  // reference units from the canvas's bottom
  for (const auto& entry : manager().listSlot) {
    const Kestrix::Slot* slot = entry.get();
    if (!slot || !slot->gameObject().activeInHierarchy()) continue;
    const engine::Vec2 at = camera.WorldToReferencePoint(slot->transform().position());
    EXPECT_GT(at.y, kTabBarTop) << slot->gameObject().name() << " under the tab bar";
  }
}

}  // namespace
}  // namespace kx::scene::testing_scene
