// Rigidbody and BoxCollider on scene objects, stepped by the engine: bodies made from the
// components, poses carried both ways, contacts handed to both sides, ray picks, and what
// happens when objects go away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace kx::physics {
namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

// At 0.02 s a frame, Run(50) plays one second and Run(75) a second and a half. The force
// expectations multiply by this value because each frame here makes one physics step of that
// length.
constexpr float kStep = 0.02f;

// Writes down each trigger callback in the order it arrives. Tests compare the whole vector, so a
// repeated or missing event fails as surely as a wrong one.
class ContactLog : public engine::Component {
 public:
  std::vector<std::string> seen;
  // Optional hook, skipped while empty, that lets a test run code in the middle of the handing out
  // of contacts.
  std::function<void(GameObject&)> onEnter;

 protected:
  void OnTriggerEnter(GameObject& other) override {
    // The name is copied into the log before the hook runs, because the hook may destroy the
    // object it belongs to.
    seen.push_back("enter " + other.name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(GameObject& other) override { seen.push_back("exit " + other.name()); }
};

class PhysicsComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floor_ = &engine_.CreateObject("floor");
    floor_->SetTag("Ground");
    // The box is 1 high and centred at -0.5, so its top face is at y = 0. A note lying flat
    // therefore rests with its centre at kHalfExtents.y, the height the landing tests expect.
    floor_->transform.localPosition = {0.0f, -0.5f, 0.0f};
    BoxCollider& box = floor_->AddComponent<BoxCollider>();
    box.size = {10.0f, 1.0f, 10.0f};
    // The floor has a collider and no Rigidbody. It counts as one body in the world and still
    // hears of triggers that touch it.
    floorLog_ = &floor_->AddComponent<ContactLog>();
  }

  // A banknote as the wallet's template makes it: body, solid box and landing trigger.
  GameObject& Note(const std::string& name, const Vec3& position, bool withTrigger = true) {
    // The engine owns the object; callers hold only a reference, which ends when the note is
    // destroyed.
    GameObject& note = engine_.CreateObject(name);
    note.SetTag("Dollar");
    note.transform.localPosition = position;
    Rigidbody& body = note.AddComponent<Rigidbody>();
    body.SetMass(NoteSetup::kMass);
    body.SetDrag(NoteSetup::kLinearDrag);
    body.SetAngularDrag(NoteSetup::kAngularDrag);
    BoxCollider& box = note.AddComponent<BoxCollider>();
    // A collider's size is the full edge length while NoteSetup holds half extents, hence the
    // doubling.
    box.size = NoteSetup::kHalfExtents * 2.0f;
    box.friction = NoteSetup::kFriction;
    if (withTrigger) {
      // Added after the solid box. A test that takes the last collider as the trigger depends on
      // this order.
      BoxCollider& sensor = note.AddComponent<BoxCollider>();
      sensor.size = NoteSetup::kTriggerHalfExtents * 2.0f;
      sensor.isTrigger = true;
    }
    return note;
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Step(kStep);
  }

  Engine engine_;
  // Built from engine_, so it must be declared after it: members are constructed in declaration
  // order and destroyed in reverse, which takes the physics down while its engine still exists.
  PhysicsSystem physics_{engine_};
  GameObject* floor_ = nullptr;
  ContactLog* floorLog_ = nullptr;
};

// A note put back from below the floor turns its landing trigger on in the same frame as it
// is moved: the trigger rides on the body from where it was put, and it lands.
TEST_F(PhysicsComponentsTest, ATriggerTurnedOnAsItsObjectIsMovedRidesFromTheNewPlace) {
  // The floor fills y = -1 to 0, so a note at -3 starts under it and can only fall away.
  GameObject& note = Note("note", {0.0f, -3.0f, 0.0f});
  std::vector<BoxCollider*> boxes;
  note.GetComponentsInChildren<BoxCollider>(boxes);
  ASSERT_EQ(boxes.size(), 2u);
  BoxCollider* sensor = boxes.back();
  ASSERT_TRUE(sensor->isTrigger);
  ContactLog& log = note.AddComponent<ContactLog>();
  // With the trigger off, the note falls for ten frames with only its solid body following, so the
  // trigger has an old place it could wrongly be put back at.
  sensor->SetEnabled(false);
  Run(10);  // falling below the floor, out of its reach

  // The move and the switch-on both happen before the next step. The trigger's body has to be
  // placed from the new position, or it would sense somewhere other than around the note.
  note.transform.SetPosition({0.0f, 0.3f, 0.0f});
  sensor->SetEnabled(true);
  Run(50);
  EXPECT_NEAR(note.transform.position().y, NoteSetup::kHalfExtents.y, 0.005f);
  // A single entry shows the trigger came down together with the note and reported the floor once.
  EXPECT_EQ(log.seen, std::vector<std::string>{"enter floor"});
}

TEST_F(PhysicsComponentsTest, NoteFallsOntoTheFloorAndItsObjectFollows) {
  GameObject& note = Note("note", {0.3f, 1.0f, -0.2f});
  // Set after the components were added but before the first step. The body is built in that step,
  // so it still takes up this rotation.
  note.transform.localEulerAngles = {0.0f, 40.0f, 0.0f};
  Run(75);
  // The transform is read, not the physics body, so this also checks that the simulated pose is
  // written back to the object.
  EXPECT_NEAR(note.transform.position().y, NoteSetup::kHalfExtents.y, 0.005f);
  EXPECT_NEAR(note.transform.position().x, 0.3f, 0.01f);
  EXPECT_NEAR(note.transform.eulerAngles().y, 40.0f, 0.5f);
  EXPECT_TRUE(note.GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(PhysicsComponentsTest, ForceAddedBeforeTheBodyIsBuiltActsInTheFirstStep) {
  // The wallet makes a note and throws it in the same frame, before any fixed step.
  GameObject& note = Note("note", {0.0f, 3.0f, 0.0f});
  Rigidbody& body = *note.GetComponent<Rigidbody>();
  // Without gravity and drag, the velocity after a step comes from the push alone and can be
  // worked out exactly.
  body.SetUseGravity(false);
  body.SetDrag(0.0f);
  body.AddForce({0.0f, 0.0f, -50.0f});
  body.AddTorque({0.0f, 2.0f, 0.0f}, ForceMode::Impulse);
  // No body exists yet, so the force and the torque have to be kept by the component until one is
  // built.
  EXPECT_TRUE(body.body().IsEmpty());
  Run(1);
  ASSERT_FALSE(body.body().IsEmpty());
  // Δv = F · dt / m = -50 · 0.02 / m, which is -1 / m.
  EXPECT_NEAR(body.velocity().z, -50.0f * kStep / NoteSetup::kMass, 1e-3f);
  EXPECT_GT(body.angularVelocity().y, 1.0f);
  Run(1);
  // The same speed after a second step: the stored force was used up in the first one and not
  // applied again.
  EXPECT_NEAR(body.velocity().z, -50.0f * kStep / NoteSetup::kMass, 1e-3f);
  EXPECT_LT(note.transform.position().z, -0.05f);
}

TEST_F(PhysicsComponentsTest, KinematicBodyFollowsItsObjectAndFallsOnceDynamicAgain) {
  GameObject& note = Note("note", {0.0f, 2.0f, 0.0f});
  Rigidbody& body = *note.GetComponent<Rigidbody>();
  body.SetKinematic(true);
  Run(10);
  // Exact equality is meant: the pose of a kinematic body is not integrated, so not even a
  // rounding error may creep in.
  EXPECT_EQ(note.transform.position().y, 2.0f);

  note.transform.SetPosition({1.0f, 2.5f, 0.0f});  // moved by code, as the tap's lift does
  Run(1);
  // Asks the world and not the transform, which would only return what the test has just written
  // to it.
  EXPECT_NEAR(physics_.world().GetPose(body.body()).position.x, 1.0f, 1e-5f);
  EXPECT_NEAR(physics_.world().GetPose(body.body()).position.y, 2.5f, 1e-5f);

  // The body must now fall from where the code left it, (1, 2.5), so x stays 1 while y drops to
  // the floor.
  body.SetKinematic(false);
  Run(75);
  EXPECT_NEAR(note.transform.position().y, NoteSetup::kHalfExtents.y, 0.005f);
  EXPECT_NEAR(note.transform.position().x, 1.0f, 0.01f);
}

TEST_F(PhysicsComponentsTest, DynamicBodyMovedByCodeIsTeleported) {
  GameObject& note = Note("note", {0.0f, NoteSetup::kHalfExtents.y, 0.0f});
  Run(50);
  // The move has to reach a body that is asleep, so the test insists on that first.
  ASSERT_TRUE(note.GetComponent<Rigidbody>()->IsSleeping());
  // The pose of a dynamic body normally flows to the transform. A change made by code has to win
  // over that, or the next step would put the note back on the floor.
  note.transform.SetPosition({2.0f, 1.0f, 0.0f});
  Run(1);
  EXPECT_NEAR(note.transform.position().x, 2.0f, 1e-4f);
  EXPECT_LT(note.transform.position().y, 1.0f);  // and falls from there
  Run(75);
  EXPECT_NEAR(note.transform.position().y, NoteSetup::kHalfExtents.y, 0.005f);
}

TEST_F(PhysicsComponentsTest, LandingIsReportedOnceToBothTheNoteAndTheFloor) {
  GameObject& note = Note("note", {0.0f, 0.5f, 0.0f});
  ContactLog& noteLog = note.AddComponent<ContactLog>();
  // Two seconds cover the fall and a long rest, during which the lasting contact must not be
  // reported again.
  Run(100);
  EXPECT_EQ(noteLog.seen, std::vector<std::string>{"enter floor"});
  // The floor owns no trigger, yet it is told as well, with the note's object as the other side.
  EXPECT_EQ(floorLog_->seen, std::vector<std::string>{"enter note"});
}

TEST_F(PhysicsComponentsTest, TriggerOnAChildReportsToTheChildAndTheBodysObject) {
  GameObject& note = Note("note", {0.0f, 0.5f, 0.0f}, /*withTrigger=*/false);
  ContactLog& noteLog = note.AddComponent<ContactLog>();
  // Created as a child of the note, with a collider but no Rigidbody of its own, so its trigger
  // belongs to the note's body.
  GameObject& sensorObject = engine_.CreateObject("sensor", &note);
  BoxCollider& sensor = sensorObject.AddComponent<BoxCollider>();
  sensor.size = NoteSetup::kTriggerHalfExtents * 2.0f;
  sensor.isTrigger = true;
  ContactLog& sensorLog = sensorObject.AddComponent<ContactLog>();
  Run(100);
  EXPECT_EQ(sensorLog.seen, std::vector<std::string>{"enter floor"});
  EXPECT_EQ(noteLog.seen, std::vector<std::string>{"enter floor"});
  // The floor is given the object that carries the trigger collider, not the one that carries the
  // body.
  EXPECT_EQ(floorLog_->seen, std::vector<std::string>{"enter sensor"});
  // The child rides along with the note's body.
  EXPECT_NEAR(physics_.world().GetPose(sensor.body()).position.y, note.transform.position().y,
              1e-4f);
}

TEST_F(PhysicsComponentsTest, LooseTriggerFollowsItsObjectAndReportsEntryAndExit) {
  GameObject& zone = engine_.CreateObject("zone");
  zone.transform.localPosition = {5.0f, 3.0f, 0.0f};
  BoxCollider& volume = zone.AddComponent<BoxCollider>();
  volume.isTrigger = true;
  ContactLog& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& note = Note("note", {0.0f, 3.0f, 0.0f}, /*withTrigger=*/false);
  // Held in place at y = 3. A falling note would leave the zone's height by itself and spoil the
  // count of entries.
  note.GetComponent<Rigidbody>()->SetKinematic(true);
  Run(2);
  // The zone is five units away, so nothing may be reported before it moves.
  EXPECT_TRUE(zoneLog.seen.empty());

  zone.transform.SetPosition({0.0f, 3.0f, 0.0f});  // over the note
  Run(2);
  // From over the note to five units on its other side in one move, which ends the contact and
  // should give exactly one exit.
  zone.transform.SetPosition({-5.0f, 3.0f, 0.0f});
  Run(2);
  EXPECT_EQ(zoneLog.seen, (std::vector<std::string>{"enter note", "exit note"}));
}

TEST_F(PhysicsComponentsTest, DeactivatingRemovesTheBodiesAndActivatingRebuildsThemInPlace) {
  GameObject& note = Note("note", {0.0f, 2.0f, 0.0f});
  Run(1);
  // Three here: the floor, the note's solid body and its trigger.
  const std::size_t withNote = physics_.world().BodyCount();
  const BodyHandle first = note.GetComponent<Rigidbody>()->body();

  // The removal is checked without a step in between, so it has to happen inside this call.
  note.SetActive(false);
  EXPECT_EQ(physics_.world().BodyCount(), withNote - 2);  // its body and its trigger
  EXPECT_FALSE(physics_.world().IsValid(first));
  EXPECT_TRUE(note.GetComponent<Rigidbody>()->body().IsEmpty());
  // Moved while it has no body; the rebuilt one must start here and not where the first one was.
  note.transform.SetPosition({3.0f, 2.0f, 0.0f});
  Run(5);
  EXPECT_EQ(note.transform.position(), Vec3(3.0f, 2.0f, 0.0f));  // nothing simulates it

  note.SetActive(true);
  Run(1);
  EXPECT_EQ(physics_.world().BodyCount(), withNote);
  EXPECT_NEAR(note.transform.position().x, 3.0f, 1e-4f);
  EXPECT_LT(note.transform.position().y, 2.0f);
}

TEST_F(PhysicsComponentsTest, DestroyedNoteLeavesNoBodyAndNoContactForIt) {
  GameObject& note = Note("note", {0.0f, 0.5f, 0.0f});
  Run(100);  // landed
  // Leaves out the note's solid body and its trigger: 3 - 2 = 1.
  const std::size_t floorOnly = physics_.world().BodyCount() - 2;
  // Forgets the landing, so whatever is in the log afterwards was caused by the destruction. No
  // exit is expected for a destroyed object.
  floorLog_->seen.clear();
  engine_.Destroy(note);
  Run(3);
  EXPECT_EQ(physics_.world().BodyCount(), floorOnly);
  EXPECT_TRUE(floorLog_->seen.empty());
}

TEST_F(PhysicsComponentsTest, HandlersMayDestroyObjectsWhileContactsAreHandedOut) {
  // Held as Ref, which tests false once the object is gone. The handler can run again for the
  // other note and must not destroy the same object twice.
  engine::Ref<GameObject> first = Note("first", {0.0f, 0.5f, 0.0f});
  engine::Ref<GameObject> second = Note("second", {1.0f, 0.5f, 0.0f});
  int entered = 0;
  floorLog_->onEnter = [&](GameObject&) {
    ++entered;
    if (first) engine_.Destroy(*first);
    if (second) engine_.Destroy(*second);
  };
  Run(100);
  // Only a lower bound: the first call destroys both notes, and whether the second landing is
  // still handed out is left open.
  EXPECT_GE(entered, 1);
  EXPECT_EQ(engine_.FindObject("first"), nullptr);
  EXPECT_EQ(engine_.FindObject("second"), nullptr);
  EXPECT_EQ(physics_.world().BodyCount(), 1u);  // the floor
}

// A scene reload or a cleared floor takes a whole pile of notes with it: the first notes
// asleep at the bottom, the last ones still landing on them.
constexpr int kPileNotes = 59;

// Throws the notes at one spot, one every other frame, as the wallet does.
template <typename MakeNote>
std::vector<GameObject*> ThrowPile(Engine& engine, MakeNote makeNote) {
  // The caller supplies makeNote, so the same throw serves the fixture's notes and an engine built
  // by hand. The notes it returns need a Rigidbody.
  std::vector<GameObject*> pile;
  for (int i = 0; i < kPileNotes; ++i) {
    GameObject& note = makeNote("note " + std::to_string(i), Vec3{0.0f, 1.0f, 2.0f});
    note.transform.localEulerAngles = {0.0f, 7.0f * i, 0.0f};
    Rigidbody& body = *note.GetComponent<Rigidbody>();
    // The sideways push swings between -40 and 40, and the forward one runs from -20 to -80 as i %
    // 7 goes from 0 to 6. Both depend only on i, so each run throws the same pile.
    body.AddForce({std::sin(i * 1.3f) * 40.0f, 0.0f, -20.0f - (i % 7) * 10.0f});
    body.AddTorque({0.0f, std::cos(i * 0.7f) * 15.0f, 0.0f});
    pile.push_back(&note);
    // Two frames per note make 118 frames, or 2.36 s, for all 59: long enough for early notes to
    // sleep while the last are in the air.
    for (int frame = 0; frame < 2; ++frame) engine.Step(kStep);
  }
  return pile;
}

// Reads through each pointer, so it may be called only while the pile's objects exist.
std::size_t AsleepIn(const std::vector<GameObject*>& pile) {
  return static_cast<std::size_t>(std::count_if(pile.begin(), pile.end(), [](GameObject* note) {
    return note->GetComponent<Rigidbody>()->IsSleeping();
  }));
}

// Destroys what it is given during its next frame, so all of it goes at that frame's end.
class Sweeper : public engine::Component {
 public:
  std::vector<GameObject*> doomed;

 protected:
  void OnFrame() override {
    for (GameObject* object : doomed) engine().Destroy(*object);
    // Emptied at once, since the pointers are dead after this frame and OnFrame runs again in the
    // next.
    doomed.clear();
  }
};

// Three ways for the objects to go: singly with no frame running, all at the end of one frame, or
// along with the scene that held them.
enum class PileTeardown { OneObjectAfterAnother, AllInOneFrame, SceneReload };

class ScenePileTeardownTest : public PhysicsComponentsTest,
                              public ::testing::WithParamInterface<PileTeardown> {};

TEST_P(ScenePileTeardownTest, PileOfNotesGoesAwayWithItsBodiesAndTheFloorCarriesOn) {
  std::vector<GameObject*> pile = ThrowPile(
      engine_,
      [this](const std::string& name, const Vec3& at) -> GameObject& { return Note(name, at); });
  // Guards the scenario: with no sleeping note the teardown would not cover the mixed case the
  // test is about.
  ASSERT_GT(AsleepIn(pile), 0u);
  // One floor plus a solid body and a trigger for each note: 1 + 2 · 59 = 119.
  ASSERT_EQ(physics_.world().BodyCount(), 1 + 2 * pile.size());

  switch (GetParam()) {
    case PileTeardown::OneObjectAfterAnother:
      for (GameObject* note : pile) engine_.Destroy(*note);
      break;
    case PileTeardown::AllInOneFrame:
      // The pile is copied into the component; its OnFrame destroys the notes during the single
      // frame run next.
      engine_.CreateObject("sweeper").AddComponent<Sweeper>().doomed = pile;
      Run(1);
      break;
    case PileTeardown::SceneReload:
      // The old floor goes with the old scene, so the loader builds another. From here on the test
      // looks only at the world and the new pile, not at floor_ or floorLog_.
      engine_.LoadScene([](Engine& engine) {
        GameObject& floor = engine.CreateObject("floor");
        floor.transform.localPosition = {0.0f, -0.5f, 0.0f};
        floor.AddComponent<BoxCollider>().size = {10.0f, 1.0f, 10.0f};
      });
      // Bodies are built in a step, so a frame must pass before the new floor can be counted.
      Run(1);
      break;
  }
  for (int i = 0; i < kPileNotes; ++i)
    EXPECT_EQ(engine_.FindObject("note " + std::to_string(i)), nullptr) << i;
  EXPECT_EQ(physics_.world().BodyCount(), 1u);  // the floor

  // The next pile lands on the floor in the bodies' freed slots.
  pile = ThrowPile(engine_, [this](const std::string& name, const Vec3& at) -> GameObject& {
    return Note(name, at);
  });
  Run(100);
  EXPECT_GT(AsleepIn(pile), 0u);
  for (GameObject* note : pile) {
    const float height = note->transform.position().y;
    // Above the floor's top face and well below the throwing height of 1. A NaN height fails too,
    // as both comparisons are then false.
    EXPECT_TRUE(height > 0.0f && height < 0.5f) << note->name() << " at " << height;
  }
}

// The generator turns each enum value into the test's name suffix, which gtest requires to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Piles, ScenePileTeardownTest,
                         ::testing::Values(PileTeardown::OneObjectAfterAnother,
                                           PileTeardown::AllInOneFrame, PileTeardown::SceneReload),
                         [](const auto& info) {
                           switch (info.param) {
                             case PileTeardown::OneObjectAfterAnother:
                               return std::string("OneObjectAfterAnother");
                             case PileTeardown::AllInOneFrame: return std::string("AllInOneFrame");
                             case PileTeardown::SceneReload: return std::string("SceneReload");
                           }
                           return std::string();
                         });

// Uses no fixture, because the order in which engine and physics are destroyed is the very thing
// under test; unique_ptr lets the test choose it.
TEST(PhysicsTeardown, EngineGoesWithAPileInIt) {
  for (const bool physicsFirst : {true, false}) {
    SCOPED_TRACE(physicsFirst ? "physics goes first" : "notes go before the physics");
    auto engine = std::make_unique<Engine>();
    auto physics = std::make_unique<PhysicsSystem>(*engine);
    GameObject& floor = engine->CreateObject("floor");
    floor.transform.localPosition = {0.0f, -0.5f, 0.0f};
    floor.AddComponent<BoxCollider>().size = {10.0f, 1.0f, 10.0f};
    const std::vector<GameObject*> pile =
        ThrowPile(*engine, [&](const std::string& name, const Vec3& at) -> GameObject& {
          GameObject& note = engine->CreateObject(name);
          note.transform.localPosition = at;
          note.AddComponent<Rigidbody>().SetMass(NoteSetup::kMass);
          note.AddComponent<BoxCollider>().size = NoteSetup::kHalfExtents * 2.0f;
          BoxCollider& sensor = note.AddComponent<BoxCollider>();
          sensor.size = NoteSetup::kTriggerHalfExtents * 2.0f;
          sensor.isTrigger = true;
          return note;
        });
    ASSERT_GT(AsleepIn(pile), 0u);
    if (!physicsFirst) {
      // Takes the floor along with the notes, hence no bodies at all afterwards.
      for (GameObject* root : engine->Roots()) engine->Destroy(*root);
      EXPECT_EQ(physics->world().BodyCount(), 0u);
    }
    // In the first pass the whole pile is still in the scene here, so its components outlive the
    // physics system and are destroyed later with the engine.
    physics.reset();
    engine.reset();
  }
}

TEST_F(PhysicsComponentsTest, RayPickNamesTheColliderObjectAndItsBody) {
  GameObject& note = Note("note", {0.0f, NoteSetup::kHalfExtents.y, 1.0f});
  // Built on demand, before any fixed step.
  const std::optional<SceneRayHit> hit = physics_.Raycast({0.0f, 5.0f, 1.0f}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, &note);
  EXPECT_EQ(hit->rigidbody, note.GetComponent<Rigidbody>());
  ASSERT_NE(hit->collider, nullptr);
  EXPECT_FALSE(hit->collider->isTrigger);
  // The note lies on y = 0, so its top face is one full thickness up, twice the half extent.
  EXPECT_NEAR(hit->point.y, 2.0f * NoteSetup::kHalfExtents.y, 1e-3f);

  const std::optional<SceneRayHit> withTriggers =
      physics_.Raycast({0.0f, 5.0f, 1.0f}, {0, -1, 0}, 10.0f, /*includeTriggers=*/true);
  ASSERT_TRUE(withTriggers.has_value());
  // The trigger reaches higher than the solid box, so a ray from above meets it first once
  // triggers count.
  EXPECT_TRUE(withTriggers->collider->isTrigger);
  EXPECT_EQ(withTriggers->object, &note);

  // At x = z = 3 the ray is clear of the note but inside the floor, which reaches 5 each way. The
  // floor has no Rigidbody to name.
  const std::optional<SceneRayHit> ground = physics_.Raycast({3.0f, 5.0f, 3.0f}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(ground.has_value());
  EXPECT_EQ(ground->object, floor_);
  EXPECT_EQ(ground->rigidbody, nullptr);
}

TEST_F(PhysicsComponentsTest, ScaledObjectsScaleTheirBoxes) {
  GameObject& crate = engine_.CreateObject("crate");
  crate.transform.localPosition = {0.0f, 3.0f, 0.0f};
  // Scale 2 makes the 1 × 0.5 × 1 box 2 × 1 × 2. Unscaled, the crate would come to rest at 0.25.
  crate.transform.localScale = {2.0f, 2.0f, 2.0f};
  crate.AddComponent<Rigidbody>();
  crate.AddComponent<BoxCollider>().size = {1.0f, 0.5f, 1.0f};
  Run(100);
  EXPECT_NEAR(crate.transform.position().y, 0.5f, 0.005f);  // half of 0.5 × 2
}

TEST_F(PhysicsComponentsTest, MissingPiecesAreReportedAndNothingRuns) {
  // Must exist before the components are added so that it sees the messages they cause.
  log::Capture capture;
  GameObject& loose = engine_.CreateObject("loose");
  loose.transform.localPosition = {0.0f, 2.0f, 0.0f};
  loose.AddComponent<Rigidbody>();
  Run(5);
  EXPECT_TRUE(capture.Has(
      "physics: 'loose' has a Rigidbody but no solid BoxCollider; it is not simulated"));
  // Exactly where it was put: without a solid collider there is no body to fall.
  EXPECT_EQ(loose.transform.position().y, 2.0f);

  // An engine with no PhysicsSystem. The message is expected as soon as the collider is added, and
  // stepping afterwards must still work.
  Engine bare;
  GameObject& lonely = bare.CreateObject("lonely");
  lonely.AddComponent<BoxCollider>();
  EXPECT_TRUE(
      capture.Has("physics: no physics system runs; the collider of 'lonely' does nothing"));
  bare.Step(kStep);
}

}  // namespace
}  // namespace kx::physics
