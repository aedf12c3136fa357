// The floor-full cue: when the floor holds all the notes it can, the wallet stops and the HUD
// says why; sorting a note makes room and the cue goes.
#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "ui/gameplay_view.h"

namespace kx::scene::testing_scene {
namespace {

class FloorFull : public SceneTest {};

TEST_F(FloorFull, AFullFloorShowsItsCueUntilANoteIsSorted) {
  StartGame();
  Kestrix::GamePlayView& hud = *manager().gameplayView;
  ASSERT_NE(hud.floorFullCue.get(), nullptr);
  EXPECT_FALSE(hud.floorFullCue->activeSelf());
  for (int i = 0; i < 120 * 64 && !wallet().IsFloorFull(); ++i) Run(kFrame);
  ASSERT_TRUE(wallet().IsFloorFull());
  Run(2 * kFrame);
  EXPECT_TRUE(hud.floorFullCue->activeSelf()) << "nobody sorted: the wallet waits, visibly";

  Kestrix::Dollar* note = WaitForIdleNote();
  ASSERT_NE(note, nullptr);
  wallet().PauseWallet(true);  // so the room made is not filled again at once
  note->OnTap();
  Run(2.0);
  EXPECT_FALSE(wallet().IsFloorFull());
  EXPECT_FALSE(hud.floorFullCue->activeSelf());
}

}  // namespace
}  // namespace kx::scene::testing_scene
