// The counter machine as the player sees it: the output pile shows its top note whole (no
// note below bleeding through it), and the input pile stays a low pile on its tray.
#include <gtest/gtest.h>

#include "floor/counter_machine.h"
#include "scene_display.h"

namespace kx::scene::testing_scene {
namespace {

using engine::GameObject;
using engine::Vec3;

class CounterMachineDisplay : public SceneDisplayTest {
 protected:
  Kestrix::CounterMachine& machine() { return *manager().machine; }

  // The screen box of the middle half of a stack note's sheet (its mesh is its first child).
  PixelBox MiddleOf(GameObject& note) {
    GameObject& mesh = *note.children().front();
    const auto& t = mesh.transform;
    const Vec3 centre = t.position();
    // The note mesh is 1 wide (x) and 0.5 deep (z) before its scale.
    const Vec3 across = t.right() * (0.25f * t.lossyScale().x);
    const Vec3 along = t.forward() * (0.125f * t.lossyScale().z);
    return ScreenBoxOf({centre - across - along, centre + across - along, centre - across + along,
                        centre + across + along});
  }
};

TEST_F(CounterMachineDisplay, TheOutputPileShowsItsTopNoteWholeAndTheInputPileStaysLow) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  manager().ShowCounterMachine({Kestrix::DollarType::USD, 1});
  Run(0.05);
  ASSERT_EQ(machine().listInput.size(), 20u);
  // The input pile (its top note already counted): no higher above the tray than a low pile.
  GameObject& bottomIn = *machine().listInput.front();
  ASSERT_NE(machine().listInput[18].get(), nullptr);
  GameObject& topIn = *machine().listInput[18];
  EXPECT_LT(topIn.transform.position().y - bottomIn.transform.position().y, 0.3f);
  const PixelBox inputTop = MiddleOf(topIn);
  const PixelBox inputBottom = MiddleOf(bottomIn);
  EXPECT_LT(inputBottom.y0 - inputTop.y0, kHeight / 40) << "the pile rises on screen";

  // Every note out and flipped, the bonus not yet offered.
  Run(2.9);
  ASSERT_EQ(machine().listOutput.size(), 20u);
  ASSERT_TRUE(machine().listInput.empty());
  GameObject& top = *machine().listOutput.back();
  const PixelBox box = MiddleOf(top);
  ASSERT_GT(box.area(), 30);
  for (auto& burst : machine().confetti) burst->gameObject().SetActive(false);  // over the tray
  const render::FrameImage whole = Draw();
  Keep(whole, "counter_machine_output");

  // The same picture with only the top note left: inside its sheet nothing may change.
  for (auto& entry : machine().listOutput)
    if (entry.get() != &top) entry->SetActive(false);
  const render::FrameImage alone = Draw();
  Keep(alone, "counter_machine_output_alone");
  EXPECT_LT(Differing(whole, alone, box, 24), box.area() / 50)
      << "notes under the top one show through it";
}

}  // namespace
}  // namespace kx::scene::testing_scene
