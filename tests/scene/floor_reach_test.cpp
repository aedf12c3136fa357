// Every note thrown onto the floor stays where the player can tap it: on the open floor
// between the rails, in front of the slots, and at the top of the ray a tap at its picture
// casts (nothing of the scene in front of it).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/bot.h"
#include "data/load_save_data.h"
#include "fmt/format.h"
#include "scene/scene_look.h"
#include "scene_fixture.h"

namespace kx::scene::testing_scene {
namespace {

using Kestrix::Dollar;
using Kestrix::DollarState;

struct ReachCase {
  const char* name;
  const char* bot;  // empty: nobody taps
};

class FloorReach : public SceneTest, public testing::WithParamInterface<ReachCase> {};

class FloorReachAstray : public SceneTest {
 protected:
  bool started_ = false;
};

// Where a resting note may lie: over the floor's top, inside the rails, in front of the slots'
// trays (a note on a tray hides under the slot's picture).
bool OnTheOpenFloor(const engine::Vec3& p) {
  const float slotsFront = look::kSlotZ + look::kTraySize.z * 0.5f;
  return p.x > look::kFloorMinX && p.x < look::kFloorMaxX && p.z > slotsFront &&
         p.z < look::kFloorFarZ && p.y > -0.05f && p.y < 0.6f;
}

TEST_P(FloorReach, NotesThrownForMinutesAllLieOnTheOpenFloor) {
  // Three currencies and a fast wallet: the floor fills up to its limit and notes pile.
  std::ofstream(Kestrix::LoadSaveData::filePlayerPath())
      << R"({"totalMoney":2000.0,"currentMoney":1600.0,"notePerSecsIdle":4.0,"speedIdx":4,)"
         R"("listOwn":[{"currency":1,"num":5},{"currency":2,"num":1000},{"currency":3,"num":5}],)"
         R"("robotNum":6,"goldNum":0,"currentMile":2,"currentRuby":0,"loginCount":3,)"
         R"("timeFirstLogin":0,"spinFree":0,"listTasks":[]})";
  std::unique_ptr<app::Bot> bot;
  if (*GetParam().bot) bot = app::MakeBot(*app::ParseBotSpec(GetParam().bot, nullptr), 7);
  StartGame();
  std::string astray;
  int looked = 0;
  for (int check = 0; check < 12; ++check) {
    for (int frame = 0; frame < 640; ++frame) {
      if (bot) bot->BeforeFrame(engine);
      engine.Step(kFrame);
    }
    for (const auto& entry : wallet().listDollars) {
      if (!entry) continue;
      const Dollar& note = *entry;
      // A note still in the air is on its way; one at rest must be reachable.
      if (note.CurrentState != DollarState::IDLE && note.CurrentState != DollarState::FLY_OUT)
        continue;
      const engine::Vec3 p = note.transform().position();
      if (note.CurrentState == DollarState::FLY_OUT && p.y > 0.6f) continue;
      ++looked;
      if (!OnTheOpenFloor(p))
        astray += fmt::format("\n  {} at ({:.2f}, {:.2f}, {:.2f}) after {} s",
                              note.gameObject().name(), p.x, p.y, p.z, 10 * (check + 1));
    }
  }
  EXPECT_GT(looked, 500);
  EXPECT_TRUE(astray.empty()) << "notes out of the player's reach:" << astray;
}

// Notes pushed where no tap reaches them (onto the rim, into the strip in front of the slots,
// through the floor) come back onto the open floor, land, and can be tapped into their slot.
TEST_F(FloorReachAstray, ANoteOutOfReachComesBackToTheFloorAndCanBeTapped) {
  struct Case {
    const char* where;
    engine::Vec3 at;
  };
  const float belowSlots = look::kFloorNearZ + 0.1f;
  for (const Case& c : {Case{"on the left rail", {look::kFloorMinX - 0.05f, 0.45f, 0.0f}},
                        Case{"beyond the right rail", {look::kFloorMaxX + 0.4f, 0.2f, 1.0f}},
                        Case{"in front of the slots", {-1.9f, 0.05f, belowSlots}},
                        Case{"through the floor", {0.5f, -2.0f, 0.0f}}}) {
    SCOPED_TRACE(c.where);
    if (!started_) {
      StartGame();
      started_ = true;
    }
    Dollar* note = WaitForIdleNote();
    ASSERT_NE(note, nullptr);
    engine::Ref<Dollar> moved(note);
    note->transform().SetPosition(c.at);
    note->rigid->SetVelocity(engine::Vec3(0.0f));
    Run(0.3);
    ASSERT_TRUE(moved);
    Run(2.0);
    ASSERT_TRUE(moved);
    const engine::Vec3 p = moved->transform().position();
    EXPECT_TRUE(OnTheOpenFloor(p)) << fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
    EXPECT_EQ(moved->CurrentState, DollarState::IDLE);
    engine.input().TapAt(ScreenPointOf(p));
    engine.Step(kFrame);
    ASSERT_TRUE(moved);
    EXPECT_NE(moved->CurrentState, DollarState::IDLE) << "a tap at its picture takes it";
    Run(1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Players, FloorReach, testing::Values(ReachCase{"nobodyTaps", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx::scene::testing_scene
