// The tap router: UI first, then a ray pick from the main camera into the 3D scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_fixture.h"

namespace kx::ui {
namespace {

using engine::GameObject;
using ::testing::ElementsAre;
using testing::UiScene;

// Notes which objects were tapped.
class TapLog : public engine::Component {
 public:
  // The log is held by reference, so the TapLogs of one test append to the same list and their
  // calls can be compared in order. The vector has to outlive any tap.
  TapLog(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

 protected:
  void OnTapped() override { log_.push_back(name_); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// One note lying at the origin, seen from above by the main camera, picked through the
// scene's physics. Its box sits on a child, as a note's mesh does.
class TapRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& cameraObject = scene.engine.CreateObject("Main Camera");
    cameraObject.SetTag(render::Camera::kMainCameraTag);
    cameraObject.transform.localPosition = {0, 10, 0};
    // A pitch of 90 degrees turns the view from +z to straight down, so the origin, 10 units
    // below, falls in the middle of the view.
    cameraObject.transform.localEulerAngles = {90, 0, 0};  // looking straight down
    camera = &cameraObject.AddComponent<render::Camera>();

    note = &scene.engine.CreateObject("USD_5");
    note->AddComponent<TapLog>(log, "note.a");
    physics::Rigidbody& body = note->AddComponent<physics::Rigidbody>();
    // Gravity does not move a kinematic body, so the note stays at the origin through the frames
    // the tests step.
    body.SetKinematic(true);
    note->AddComponent<TapLog>(log, "note.b");
    GameObject& mesh = scene.engine.CreateObject("mesh", note);
    mesh.AddComponent<physics::BoxCollider>().size = {0.6f, 0.02f, 0.3f};
    // This entry would show up if a tap were delivered to the object that owns the collider. The
    // expected lists hold only the note's two entries, so the pick has to go from the collider up
    // to the object with the Rigidbody.
    mesh.AddComponent<TapLog>(log, "mesh");

    router = &scene.engine.CreateObject("router").AddComponent<TapRouter>();
    router->picker = PhysicsPicker(scene.engine);
  }
  // The screen point where the note is seen.
  Vec2 NoteOnScreen() const {
    const engine::Vec3 p = camera->WorldToScreenPoint({0, 0, 0});
    return {p.x, p.y};
  }
  // TapAt only queues the tap; the router takes it during the step. Tests that need the outcome
  // itself call Route instead, which works at once.
  void TapAndStep(Vec2 screenPoint) {
    scene.engine.input().TapAt(screenPoint);
    scene.engine.Step(0.016f);
  }

  UiScene scene;
  // Built from scene.engine, so it must stay declared after scene; it is then also destroyed
  // before the engine.
  physics::PhysicsSystem physics{scene.engine};
  render::Camera* camera = nullptr;
  GameObject* note = nullptr;
  TapRouter* router = nullptr;
  std::vector<std::string> log;
};

TEST_F(TapRouting, ATapThatMissesTheUiReachesEveryEnabledComponentOfTheNote) {
  // Added last, so if disabled components were called, its name would follow note.b.
  note->AddComponent<TapLog>(log, "note.off").SetEnabled(false);
  TapAndStep(NoteOnScreen());
  EXPECT_THAT(log, ElementsAre("note.a", "note.b"));
  EXPECT_EQ(router->lastPicked(), note);
}

TEST_F(TapRouting, WhileInputIsBlockedNoTapReachesTheUiOrTheScene) {
  int clicks = 0;
  scene.Button("shop", {540, 300}, {200, 200}).onClick.AddListener([&] { ++clicks; });
  bool blocked = true;
  router->inputBlocked = [&] { return blocked; };
  // Screen y 1620 is reference y 300, the middle of the shop button. This tap and the one on the
  // note are queued for the same blocked frame.
  scene.engine.input().TapAt({540, 1620});
  TapAndStep(NoteOnScreen());
  EXPECT_EQ(clicks, 0);
  EXPECT_THAT(log, ::testing::IsEmpty());
  blocked = false;
  TapAndStep(NoteOnScreen());
  // One pair of entries shows that the tap from the blocked frame was dropped, not kept until
  // input opened again.
  EXPECT_THAT(log, ElementsAre("note.a", "note.b"));
  TapAndStep({540, 1620});
  EXPECT_EQ(clicks, 1);
}

TEST_F(TapRouting, TheUiTakesTapsBeforeTheScene) {
  int clicks = 0;
  UIButton& button = scene.Button("shop", {540, 960}, {200, 200});  // over the note
  button.onClick.AddListener([&] { ++clicks; });
  TapAndStep(NoteOnScreen());
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(log, ::testing::IsEmpty());

  // A greyed-out button still covers the floor.
  button.interactable = false;
  // The outcome is UI although nothing was clicked: a covered point ends the routing before any
  // ray is cast.
  EXPECT_EQ(router->Route(NoteOnScreen()), TapOutcome::UI);
  EXPECT_EQ(clicks, 1);
  EXPECT_THAT(log, ::testing::IsEmpty());
  // A faded-out, non-interactable panel does not.
  UIGroup& group = button.gameObject().AddComponent<UIGroup>();
  group.alpha = 0.0f;
  group.interactable = false;
  // Now the same point passes through to the note, which logs its first pair in this test.
  EXPECT_EQ(router->Route(NoteOnScreen()), TapOutcome::Object);
  EXPECT_THAT(log, ElementsAre("note.a", "note.b"));
}

TEST_F(TapRouting, TapsOfAFrameAreRoutedInOrder) {
  int clicks = 0;
  scene.Button("corner", {100, 100}, {100, 100}).onClick.AddListener([&] { ++clicks; });
  scene.engine.input().TapAt(NoteOnScreen());
  scene.engine.input().TapAt(UiScene::Screen({100, 100}));
  scene.engine.input().TapAt({1000, 100});  // empty floor
  scene.engine.Step(0.016f);
  EXPECT_THAT(log, ElementsAre("note.a", "note.b"));
  EXPECT_EQ(clicks, 1);
  // lastPicked follows the latest tap. The tap on empty floor clears it, which also shows that
  // this tap was handled after the one on the note.
  EXPECT_EQ(router->lastPicked(), nullptr);
}

TEST_F(TapRouting, ABoxWithoutABodyIsTappedOnItsOwnObject) {
  GameObject& crate = scene.engine.CreateObject("crate");
  crate.transform.localPosition = {3, 0, 0};
  crate.AddComponent<physics::BoxCollider>();
  crate.AddComponent<TapLog>(log, "crate");
  // Three units to the side is clear of the note's box, which reaches only 0.3 from the origin.
  const engine::Vec3 p = camera->WorldToScreenPoint({3, 0, 0});
  EXPECT_EQ(router->Route({p.x, p.y}), TapOutcome::Object);
  EXPECT_THAT(log, ElementsAre("crate"));
}

TEST_F(TapRouting, WithoutAMainCameraOrAPickerTapsGoNowhere) {
  camera->gameObject().SetTag("Untagged");
  EXPECT_EQ(router->Route(NoteOnScreen()), TapOutcome::Nothing);
  // The tag is restored before the picker is removed, so each call to Route fails for one reason
  // only. The camera is looked up by tag at each call, as the first result shows.
  camera->gameObject().SetTag(render::Camera::kMainCameraTag);
  router->picker = nullptr;
  EXPECT_EQ(router->Route(NoteOnScreen()), TapOutcome::Nothing);
  EXPECT_THAT(log, ::testing::IsEmpty());
}

TEST_F(TapRouting, AHandlerMayDestroyTheOtherComponents) {
  // The first handler destroys the second outside a frame (at once): it must not be called.
  class Destroyer : public engine::Component {
   public:
    engine::Ref<engine::Component> victim;

   protected:
    void OnTapped() override {
      if (victim) engine().Destroy(*victim);
    }
  };
  GameObject& box = scene.engine.CreateObject("box");
  Destroyer& destroyer = box.AddComponent<Destroyer>();
  // The victim is added after the Destroyer, so its turn would come second.
  destroyer.victim = &box.AddComponent<TapLog>(log, "box.victim");
  // This picker ignores the ray and returns the box, so the test needs no collider and no aimed
  // tap. A router walking a plain list of pointers would now reach a destroyed component.
  router->picker = [&](const render::Ray&, float) { return &box; };
  EXPECT_EQ(router->Route({1000, 100}), TapOutcome::Object);
  EXPECT_THAT(log, ::testing::IsEmpty());
}

}  // namespace
}  // namespace kx::ui
