// Where the floor's figures show: the "+$" popup over the slot it comes from, rising straight
// up the screen, and the counter machine's caption in the open band between the wallet and
// the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "floor/counter_machine.h"
#include "floor/slot.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/rect.h"
#include "scene_fixture.h"

namespace kx::scene::testing_scene {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

using FloorFigures = SceneTest;

class PopupOverSlot : public SceneTest, public testing::WithParamInterface<int> {};

TEST_P(PopupOverSlot, StartsOverTheSlotsMiddleAndRisesStraightUpTheScreen) {
  StartGame();
  const Kestrix::Slot& slot = *manager().listSlot.at(static_cast<std::size_t>(GetParam()));
  const Vec3 tray = slot.transform().position();
  manager().CollectMoney(Kestrix::DollarNoteData{Kestrix::DollarType::USD, 1},
                         tray + Kestrix::Slot::kPopupOffset);
  engine.Step(kFrame);
  GameObject* popup = engine.FindObject("PlusMoney");
  ASSERT_NE(popup, nullptr);
  const auto* text = popup->GetComponentInChildren<render::TextMesh>();
  ASSERT_NE(text, nullptr);

  // Reference pixels of the 1080 x 1920 screen; a tray is about 150 wide on it.
  const Vec2 middle = ScreenPointOf(tray);
  const Vec2 start = ScreenPointOf(text->transform().position());
  EXPECT_NEAR(start.x, middle.x, 4.0f) << "centred over its slot, not pushed outward";
  EXPECT_NEAR(start.y, middle.y, 40.0f) << "starting over the tray";
  Run(0.5);
  const Vec2 risen = ScreenPointOf(text->transform().position());
  EXPECT_NEAR(risen.x, middle.x, 4.0f) << "it rises straight up, not drifting sideways";
  EXPECT_LT(risen.y, start.y - 80.0f) << "it rises up the screen";
  EXPECT_GT(render::Camera::MainOf(engine)->WorldToScreenPoint(text->transform().position()).z,
            0.0f);
}

// The slots at both ends, where perspective pushes things outward most, and one inside.
INSTANTIATE_TEST_SUITE_P(EndAndInnerSlots, PopupOverSlot, testing::Values(0, 2, 5));

// The lowest and highest reference y (y up) at which the camera shows the box meshes under
// `root` (the shapes whose unit corners are their true corners: the wallet's shell, the
// machine's case).
std::pair<float, float> SeenHeights(const GameObject& root, const render::Camera& camera) {
  std::vector<render::MeshRenderer*> meshes;
  root.GetComponentsInChildren(meshes, true);
  float low = 1e9f, high = -1e9f;
  for (const render::MeshRenderer* mesh : meshes) {
    if (mesh->mesh != render::MeshKind::Box) continue;
    for (const float x : {-0.5f, 0.5f})
      for (const float y : {-0.5f, 0.5f})
        for (const float z : {-0.5f, 0.5f}) {
          const Vec3 corner(mesh->transform().localToWorld() * engine::Vec4(x, y, z, 1.0f));
          const float seen = camera.WorldToReferencePoint(corner).y;
          low = std::min(low, seen);
          high = std::max(high, seen);
        }
  }
  return {low, high};
}

TEST_F(FloorFigures, TheBonusCaptionLiesBetweenTheWalletAndTheMachine) {
  Kestrix::CounterMachine& machine = *manager().machine;
  GameObject& overlay = *machine.overlayUI;
  overlay.SetActive(true);
  const GameObject* title = overlay.FindChild("Title");
  ASSERT_NE(title, nullptr);
  const render::Camera& camera = *render::Camera::MainOf(engine);
  const float walletFoot = SeenHeights(manager().wallet->gameObject(), camera).first;
  const float machineTop = SeenHeights(*machine.pivot, camera).second;
  // Reference units, y up; the caption's type is 72 units tall.
  const float middle = ui::WorldRectOf(*title).center().y;
  EXPECT_LT(middle + 36.0f, walletFoot) << "clear of the wallet";
  EXPECT_GT(middle - 36.0f, machineTop) << "above the machine";
}

}  // namespace
}  // namespace kx::scene::testing_scene
