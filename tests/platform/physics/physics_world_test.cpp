// The physics world as the floor uses it: notes falling, resting, being thrown, switched to
// kinematic, sensing what they land on, picked by rays, and destroyed under late calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/physics_world.h"

namespace kx::physics {
namespace {

constexpr float kStep = 0.02f;

// Rounds instead of truncating: a float division such as 1.5 / 0.02 may come out just under 75,
// and a cast alone would then lose a step.
int StepsFor(float seconds) { return static_cast<int>(std::lround(seconds / kStep)); }

// Drives a PhysicsWorld directly through handles, with no engine or components between. Each test
// gets a fresh world that holds only the floor.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BodyDesc floor;
    floor.type = BodyType::Static;
    floor.halfExtents = {5.0f, 0.5f, 5.0f};
    floor.pose.position = {0.0f, -0.5f, 0.0f};  // top face at y = 0
    floor.tag = "Ground";
    floor.friction = 0.6f;
    floor_ = world_.CreateBody(floor);
  }

  // Sets no type, so the note is dynamic unless the caller changes the description. Half extents
  // go in undoubled here, unlike the size of a collider component.
  static BodyDesc Note(const glm::vec3& position, float yawDegrees = 0.0f) {
    BodyDesc note;
    note.halfExtents = NoteSetup::kHalfExtents;
    note.pose.position = position;
    note.pose.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    note.mass = NoteSetup::kMass;
    note.linearDrag = NoteSetup::kLinearDrag;
    note.angularDrag = NoteSetup::kAngularDrag;
    note.friction = NoteSetup::kFriction;
    note.tag = "Dollar";
    return note;
  }

  // A note with its landing trigger, as the banknote template has them.
  BodyHandle NoteWithTrigger(const glm::vec3& position, BodyHandle* trigger = nullptr) {
    // The note comes first because the sensor needs its handle to attach to. The sensor gets no
    // pose of its own: attached, it takes the pose of the note.
    const BodyHandle note = world_.CreateBody(Note(position));
    BodyDesc sensor;
    sensor.type = BodyType::Trigger;
    sensor.halfExtents = NoteSetup::kTriggerHalfExtents;
    sensor.attachTo = note;
    sensor.tag = "Dollar";
    const BodyHandle made = world_.CreateBody(sensor);
    // The trigger is a body with a handle of its own. Destroying the note does not destroy it, so
    // a caller who cares asks for the handle.
    if (trigger) *trigger = made;
    return note;
  }

  // Side 1 and mass 2 give an inertia of m · s² / 6 = 1/3 about each axis, which keeps the
  // expected spins easy to work out.
  static BodyDesc Cube(const glm::vec3& position, float mass = 2.0f) {
    BodyDesc cube;
    cube.halfExtents = glm::vec3(0.5f);
    cube.pose.position = position;
    cube.mass = mass;
    cube.angularDrag = 0.0f;
    return cube;
  }

  void Run(int steps) {
    for (int i = 0; i < steps; ++i) world_.Step(kStep);
  }

  // Steps and gathers every contact event on the way.
  std::vector<ContactEvent> RunCollecting(int steps) {
    std::vector<ContactEvent> seen;
    for (int i = 0; i < steps; ++i) {
      world_.Step(kStep);
      // The world's list covers the latest step only, so it has to be copied out after each one or
      // the events in between are lost.
      seen.insert(seen.end(), world_.ContactEvents().begin(), world_.ContactEvents().end());
    }
    return seen;
  }

  PhysicsWorld world_;
  BodyHandle floor_;
};

TEST_F(PhysicsWorldTest, DroppedNoteFallsAndRestsOnTheFloorWithinASecondAndAHalf) {
  const BodyHandle note = world_.CreateBody(Note({0.0f, 1.0f, 0.0f}, 30.0f));
  Run(StepsFor(1.5f));

  const Pose pose = world_.GetPose(note);
  EXPECT_NEAR(pose.position.y, NoteSetup::kHalfExtents.y, 0.005f);
  // Speeds are checked besides the sleep flag, so a body put to sleep while still moving would
  // fail here.
  EXPECT_LT(glm::length(world_.LinearVelocity(note)), 0.05f);
  EXPECT_LT(glm::length(world_.AngularVelocity(note)), 0.1f);
  // Lying flat: its up axis still points up.
  EXPECT_GT((pose.rotation * glm::vec3(0, 1, 0)).y, 0.999f);
  EXPECT_TRUE(world_.IsSleeping(note));
}

TEST_F(PhysicsWorldTest, ThrownNoteLandsSlidesAndComesToRestInAboutASecond) {
  // The wallet's throw: a force acting for one step, with a spin about the vertical.
  const BodyHandle note = world_.CreateBody(Note({0.0f, 1.0f, 0.0f}, -40.0f));
  // The push is about 73 long, which over one step of 0.02 s gives a momentum near 1.46; the
  // launch speed below is that divided by the note's mass.
  ASSERT_TRUE(world_.AddForce(note, {20.0f, 0.0f, -70.0f}));
  ASSERT_TRUE(world_.AddTorque(note, {0.0f, 12.0f, 0.0f}));
  world_.Step(kStep);
  const float launchSpeed = glm::length(world_.LinearVelocity(note));
  EXPECT_GT(launchSpeed, 2.0f);
  EXPECT_LT(launchSpeed, 4.0f);
  EXPECT_GT(std::abs(world_.AngularVelocity(note).y), 3.0f);

  int stepsToRest = 0;
  // Starts at 1 because the launch step has already been made, and for the same reason i + 1 is
  // the number of steps since the throw. The count stays 0 if the note never comes to rest within
  // three seconds.
  for (int i = 1; i < StepsFor(3.0f) && stepsToRest == 0; ++i) {
    world_.Step(kStep);
    if (glm::length(world_.LinearVelocity(note)) < 0.05f &&
        glm::length(world_.AngularVelocity(note)) < 0.1f)
      stepsToRest = i + 1;
  }
  ASSERT_GT(stepsToRest, 0);
  // At most 65 steps of 0.02 s, launch included.
  EXPECT_LE(stepsToRest * kStep, 1.3f);
  const Pose pose = world_.GetPose(note);
  EXPECT_NEAR(pose.position.y, NoteSetup::kHalfExtents.y, 0.005f);
  EXPECT_LT(pose.position.z, -0.5f);  // it travelled forward
}

TEST_F(PhysicsWorldTest, KinematicBodyDoesNotFallAndFollowsItsMoves) {
  BodyDesc desc = Note({0.0f, 1.0f, 0.0f});
  desc.type = BodyType::Kinematic;
  const BodyHandle note = world_.CreateBody(desc);
  Run(StepsFor(1.0f));
  EXPECT_EQ(world_.GetPose(note).position, glm::vec3(0.0f, 1.0f, 0.0f));
  // A kinematic body refuses forces and says so through the return value.
  EXPECT_FALSE(world_.AddForce(note, {0.0f, 100.0f, 0.0f}));

  // Lifted by code one step at a time, it reports the speed of its moves.
  for (int i = 1; i <= 10; ++i) {
    // Each move is 0.01 up in a step of 0.02 s, so the reported speed should be 0.01 / 0.02 = 0.5.
    ASSERT_TRUE(world_.SetPose(note, Pose::At({0.0f, 1.0f + 0.01f * i, 0.0f})));
    world_.Step(kStep);
  }
  EXPECT_NEAR(world_.GetPose(note).position.y, 1.1f, 1e-5f);
  EXPECT_NEAR(world_.LinearVelocity(note).y, 0.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, MovingKinematicBodyPushesADynamicOne) {
  BodyDesc pusherDesc = Cube({-2.0f, 0.5f, 0.0f});
  pusherDesc.type = BodyType::Kinematic;
  const BodyHandle pusher = world_.CreateBody(pusherDesc);
  const BodyHandle box = world_.CreateBody(Cube({0.0f, 0.5f, 0.0f}));
  Run(StepsFor(1.0f));  // the box settles and sleeps
  // The box must be asleep first, so that the test also shows a moving kinematic body waking what
  // it runs into.
  ASSERT_TRUE(world_.IsSleeping(box));

  // Fifty steps of 0.04 move the pusher's centre from -2 to 0, at 2 units per second.
  for (int i = 1; i <= StepsFor(1.0f); ++i) {
    world_.SetPose(pusher, Pose::At({-2.0f + 0.04f * i, 0.5f, 0.0f}));
    world_.Step(kStep);
  }
  // The pusher's face went from x = -1.5 to x = 0.5: the box was shoved ahead of it.
  EXPECT_GT(world_.GetPose(box).position.x, 0.9f);
  // Compared exactly, using the same expression as the last move: the contact must not push the
  // kinematic body back at all.
  EXPECT_EQ(world_.GetPose(pusher).position.x, -2.0f + 0.04f * StepsFor(1.0f));
}

TEST_F(PhysicsWorldTest, SwitchingKinematicStopsABodyAndSwitchingBackLetsItFall) {
  const BodyHandle note = world_.CreateBody(Note({0.0f, 3.0f, 0.0f}));
  Run(10);
  // Makes sure there is a real falling speed to lose before the switch.
  ASSERT_LT(world_.LinearVelocity(note).y, -1.0f);

  ASSERT_TRUE(world_.SetKinematic(note, true));
  EXPECT_TRUE(world_.IsKinematic(note));
  EXPECT_EQ(world_.Type(note), BodyType::Kinematic);
  // Read right after the switch. The body has to stay at this very height for a second, with a
  // velocity of zero and not the one it fell with.
  const float heldAt = world_.GetPose(note).position.y;
  Run(StepsFor(1.0f));
  EXPECT_EQ(world_.GetPose(note).position.y, heldAt);
  EXPECT_EQ(world_.LinearVelocity(note), glm::vec3(0.0f));

  ASSERT_TRUE(world_.SetKinematic(note, false));
  EXPECT_EQ(world_.Type(note), BodyType::Dynamic);
  // Up to 3 units of fall in 75 steps; landing shows that gravity acts on the body again.
  Run(StepsFor(1.5f));
  EXPECT_NEAR(world_.GetPose(note).position.y, NoteSetup::kHalfExtents.y, 0.005f);
}

TEST_F(PhysicsWorldTest, GravityOffKeepsHeightAndTurningItOnLetsEvenASleepingBodyFall) {
  BodyDesc desc = Note({0.0f, 2.0f, 0.0f});
  desc.useGravity = false;
  const BodyHandle note = world_.CreateBody(desc);
  Run(StepsFor(2.0f));
  // Exactly the starting height, since neither gravity nor anything else acts on the note.
  EXPECT_EQ(world_.GetPose(note).position.y, 2.0f);
  EXPECT_FALSE(world_.UsesGravity(note));
  EXPECT_TRUE(world_.IsSleeping(note));  // resting in the air

  // The body is asleep at this point, and a sleeping body is not moved. The call therefore has to
  // wake it as well as set the flag.
  ASSERT_TRUE(world_.SetUseGravity(note, true));
  Run(StepsFor(0.2f));
  EXPECT_LT(world_.GetPose(note).position.y, 1.9f);
}

TEST_F(PhysicsWorldTest, WorldGravityChangeReachesBodiesThatUseIt) {
  const BodyHandle note = world_.CreateBody(Note({0.0f, 2.0f, 0.0f}));
  // Set after the note was created, so the change has to reach existing bodies and not only later
  // ones.
  world_.SetGravity({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(world_.Gravity(), glm::vec3(0.0f));
  Run(StepsFor(0.5f));
  EXPECT_EQ(world_.GetPose(note).position.y, 2.0f);
  world_.SetGravity(PhysicsWorld::kDefaultGravity);
  Run(StepsFor(0.2f));
  EXPECT_LT(world_.GetPose(note).position.y, 1.9f);
}

// Forces and torques in both modes, on a 2-unit-mass cube of side 1 (inertia 1/3 about any
// axis) with gravity and drag off.
struct PushCase {
  // Serves both as the suffix of the test's name and as the text gtest prints for the case.
  const char* name;
  // Chooses the angular pair, AddTorque and AngularVelocity, over the linear one.
  bool torque;
  ForceMode mode;
  glm::vec3 push;
  glm::vec3 expectedVelocity;  // after the push and one step (linear or angular)
  bool immediate;              // the velocity changes before any step
};

// gtest finds this overload by its name and uses it in messages; otherwise it would fall back to
// dumping the bytes of the struct.
void PrintTo(const PushCase& c, std::ostream* out) { *out << c.name; }

class PushTest : public PhysicsWorldTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, ImpulseActsAtOnceAndForceForExactlyOneStep) {
  const PushCase& c = GetParam();
  // At height 5 and without gravity the cube never meets the floor, so only the push can change
  // its velocity.
  BodyDesc desc = Cube({0.0f, 5.0f, 0.0f});
  desc.useGravity = false;
  const BodyHandle cube = world_.CreateBody(desc);
  // Reads the world anew at each call, so the same lambda serves before the step, after it and
  // after five more.
  const auto velocity = [&] {
    return c.torque ? world_.AngularVelocity(cube) : world_.LinearVelocity(cube);
  };

  ASSERT_TRUE(c.torque ? world_.AddTorque(cube, c.push, c.mode)
                       : world_.AddForce(cube, c.push, c.mode));
  const glm::vec3 before = velocity();
  // An impulse shows in full before any step. A force must show nothing yet, as it is applied over
  // the length of the next step.
  if (c.immediate) {
    EXPECT_NEAR(glm::length(before - c.expectedVelocity), 0.0f, 1e-4f);
  } else {
    EXPECT_EQ(before, glm::vec3(0.0f));
  }
  world_.Step(kStep);
  EXPECT_NEAR(glm::length(velocity() - c.expectedVelocity), 0.0f, 1e-4f);
  // A force that stayed on would raise 0.1 to 0.6 over the six steps, far outside the tolerance.
  Run(5);  // nothing keeps pushing
  EXPECT_NEAR(glm::length(velocity() - c.expectedVelocity), 0.0f, 1e-4f);
}

// For the last case Δω = L / I = 1 · 3 = 3, at once and without the step length, just as an
// impulse divides by mass alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, PushTest,
    ::testing::Values(
        // Δv = F·dt/m = 10 · 0.02 / 2
        PushCase{"Force", false, ForceMode::Force, {10, 0, 0}, {0.1f, 0, 0}, false},
        // Δv = J/m
        PushCase{"Impulse", false, ForceMode::Impulse, {0, 0, -3}, {0, 0, -1.5f}, true},
        // Δω = T·dt/I = 15 · 0.02 · 3
        PushCase{"Torque", true, ForceMode::Force, {0, 15, 0}, {0, 0.9f, 0}, false},
        PushCase{"TorqueImpulse", true, ForceMode::Impulse, {0, 1, 0}, {0, 3, 0}, true}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, LinearDragDecaysSpeedExponentially) {
  BodyDesc desc = Cube({0.0f, 5.0f, 0.0f});
  desc.useGravity = false;
  desc.linearDrag = 1.0f;
  const BodyHandle cube = world_.CreateBody(desc);
  ASSERT_TRUE(world_.SetLinearVelocity(cube, {2.0f, 0.0f, 0.0f}));
  Run(StepsFor(1.0f));
  // v = v0 · e^(-drag · t) = 2 · e^-1, about 0.736. The tolerance of 0.01 leaves room for drag
  // being applied in 50 separate steps instead of continuously.
  EXPECT_NEAR(world_.LinearVelocity(cube).x, 2.0f * std::exp(-1.0f), 0.01f);

  ASSERT_TRUE(world_.SetDrag(cube, 0.0f, 0.0f));
  const float speed = world_.LinearVelocity(cube).x;
  Run(10);
  // With drag at zero the speed must hold, which shows the new value reached the existing body.
  EXPECT_NEAR(world_.LinearVelocity(cube).x, speed, 1e-5f);
}

TEST_F(PhysicsWorldTest, MassChangesHowMuchAForceMoves) {
  BodyDesc desc = Cube({0.0f, 5.0f, 0.0f});
  desc.useGravity = false;
  const BodyHandle cube = world_.CreateBody(desc);
  ASSERT_TRUE(world_.SetMass(cube, 4.0f));
  EXPECT_EQ(world_.Mass(cube), 4.0f);
  world_.AddForce(cube, {0.0f, 0.0f, 4.0f}, ForceMode::Impulse);
  // Δv = J / m = 4 / 4 = 1; with the cube's original mass of 2 it would be 2. No step is needed,
  // since an impulse acts at once.
  EXPECT_NEAR(world_.LinearVelocity(cube).z, 1.0f, 1e-5f);
}

TEST_F(PhysicsWorldTest, NotesPiledOnEachOtherStayStackedAndFallAsleep) {
  // Each note starts 0.1 above the one before, slightly shifted and turned, so they fall
  // separately and land as an uneven stack.
  std::vector<BodyHandle> pile;
  for (int i = 0; i < 6; ++i)
    pile.push_back(world_.CreateBody(Note({0.02f * i, 0.05f + 0.1f * i, 0.0f}, 15.0f * i)));
  Run(StepsFor(3.0f));
  const float thickness = 2.0f * NoteSetup::kHalfExtents.y;
  // With this start the first note obeys the same rule as the others: its centre at thickness / 2
  // is one thickness above -thickness / 2.
  float below = -thickness / 2;  // as if a note lay under the first, in the floor
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Pose pose = world_.GetPose(pile[i]);
    // One thickness above the note below, less what the weight on top presses together.
    EXPECT_GT(pose.position.y - below, 0.75f * thickness);
    // The upper bound is tighter than the lower one: notes may be pressed together a little, but a
    // gap would mean one is hanging above the other.
    EXPECT_LT(pose.position.y - below, 1.05f * thickness);
    EXPECT_NEAR(pose.position.x, 0.02f * i, 0.05f);
    EXPECT_GT((pose.rotation * glm::vec3(0, 1, 0)).y, 0.99f);
    EXPECT_TRUE(world_.IsSleeping(pile[i]));
    // Carries this note's height to the next pass, so the loop has to go from bottom to top.
    below = pose.position.y;
  }
}

TEST_F(PhysicsWorldTest, FallingNoteDoesNotPassThroughANoteLyingBelow) {
  const BodyHandle below = world_.CreateBody(Note({0.0f, NoteSetup::kHalfExtents.y, 0.0f}));
  const BodyHandle falling = world_.CreateBody(Note({0.0f, 0.3f, 0.0f}, 45.0f));
  // At 6 units per second a step covers 0.12, so the note crosses the 0.3 to the floor in about
  // three steps and could easily skip over a thin note.
  ASSERT_TRUE(world_.SetLinearVelocity(falling, {0.0f, -6.0f, 0.0f}));
  Run(StepsFor(1.5f));
  EXPECT_NEAR(world_.GetPose(below).position.y, NoteSetup::kHalfExtents.y, 0.005f);
  // One whole note beneath, two half extents, plus the falling note's own half makes three.
  EXPECT_NEAR(world_.GetPose(falling).position.y, 3 * NoteSetup::kHalfExtents.y, 0.006f);
}

TEST_F(PhysicsWorldTest, LandingTriggerReportsTheFloorOnceWhenContactStarts) {
  BodyHandle sensor;
  const BodyHandle note = NoteWithTrigger({0.0f, 1.0f, 0.0f}, &sensor);
  // The steps run well past the landing, so a contact reported again on each step would show up as
  // extra events.
  const std::vector<ContactEvent> seen = RunCollecting(StepsFor(3.0f));

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].phase, ContactPhase::Begin);
  EXPECT_EQ(seen[0].trigger, sensor);
  EXPECT_EQ(seen[0].other, floor_);
  EXPECT_EQ(seen[0].otherTag, "Ground");
  EXPECT_EQ(seen[0].triggerTag, "Dollar");
  EXPECT_TRUE(world_.IsSleeping(note));  // and it stays quiet while it sleeps there
}

TEST_F(PhysicsWorldTest, LandingTriggerReportsTheNoteItLandsOn) {
  int tag = 0;
  BodyDesc lying = Note({0.0f, NoteSetup::kHalfExtents.y, 0.0f});
  // Only the address matters: the world hands the pointer back with the event, and the test
  // compares it to recognise the body.
  lying.userData = &tag;
  const BodyHandle below = world_.CreateBody(lying);
  // Lets the lower note settle, so the upper one lands on a body at rest.
  Run(StepsFor(1.0f));
  BodyHandle sensor;
  NoteWithTrigger({0.05f, 0.5f, 0.0f}, &sensor);

  const std::vector<ContactEvent> seen = RunCollecting(StepsFor(2.0f));
  // Further events are allowed here, since the landing note may shift on the other; only the first
  // event is pinned down.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].phase, ContactPhase::Begin);
  EXPECT_EQ(seen[0].other, below);
  EXPECT_EQ(seen[0].otherTag, "Dollar");
  EXPECT_EQ(seen[0].otherUserData, &tag);
  for (const ContactEvent& event : seen) EXPECT_NE(event.other, floor_) << "covered by the note";
}

TEST_F(PhysicsWorldTest, TriggerVolumeReportsEachEntryAndExitOnce) {
  int zone = 0;
  BodyDesc volume;
  volume.type = BodyType::Trigger;
  volume.halfExtents = {1.0f, 1.0f, 1.0f};
  // With half extents of 1 the zone spans y = 2 to 4, clear of the floor at 0 and of the box,
  // whose lower face starts at 5.5.
  volume.pose.position = {0.0f, 3.0f, 0.0f};
  volume.tag = "Zone";
  volume.userData = &zone;
  const BodyHandle trigger = world_.CreateBody(volume);
  BodyDesc boxDesc = Cube({0.0f, 6.0f, 0.0f});
  // Without gravity the box stays where it is put, so it enters and leaves only through the
  // SetPose calls.
  boxDesc.useGravity = false;
  boxDesc.tag = "Box";
  const BodyHandle box = world_.CreateBody(boxDesc);
  ASSERT_TRUE(RunCollecting(3).empty()) << "a trigger reports solids only, not the floor apart";

  world_.SetPose(box, Pose::At({0.0f, 3.5f, 0.0f}));  // in
  // A whole second inside the zone, to show that staying there adds nothing after the first Begin.
  std::vector<ContactEvent> seen = RunCollecting(StepsFor(1.0f));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].phase, ContactPhase::Begin);
  EXPECT_EQ(seen[0].trigger, trigger);
  EXPECT_EQ(seen[0].other, box);
  EXPECT_EQ(seen[0].otherTag, "Box");
  EXPECT_EQ(seen[0].triggerUserData, &zone);

  world_.SetPose(box, Pose::At({5.0f, 3.5f, 0.0f}));  // out
  seen = RunCollecting(5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].phase, ContactPhase::End);
  EXPECT_EQ(seen[0].other, box);

  // After an End the same pair must be able to begin again, so the world may not remember the box
  // as already reported.
  world_.SetPose(box, Pose::At({0.5f, 2.5f, 0.0f}));  // in again
  seen = RunCollecting(5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].phase, ContactPhase::Begin);
}

TEST_F(PhysicsWorldTest, TriggersIgnoreOtherTriggersAndTheirOwnBody) {
  // A floating note: its trigger wraps its own body.
  BodyDesc desc = Note({0.0f, 2.0f, 0.0f});
  desc.useGravity = false;
  const BodyHandle note = world_.CreateBody(desc);
  BodyDesc sensor;
  sensor.type = BodyType::Trigger;
  sensor.halfExtents = NoteSetup::kTriggerHalfExtents;
  sensor.attachTo = note;
  // Attached to the note and overlapping its solid body in each step. Without the exception for
  // its own body it would report the note straight away.
  world_.CreateBody(sensor);
  // A loose trigger just above the note: into its trigger, clear of its body.
  BodyDesc loose;
  loose.type = BodyType::Trigger;
  loose.halfExtents = glm::vec3(0.5f);
  // The lower face of the loose trigger is at y = 2.015, just above the note's centre at 2.
  loose.pose.position = {0.0f, 2.015f + 0.5f, 0.0f};
  world_.CreateBody(loose);

  EXPECT_TRUE(RunCollecting(10).empty());
}

TEST_F(PhysicsWorldTest, AttachedTriggerFollowsItsBodyAndStaysWhenTheBodyGoes) {
  BodyHandle sensor;
  const BodyHandle note = NoteWithTrigger({1.0f, 2.0f, 0.0f}, &sensor);
  // Held by code from here on, so the positions below can be compared exactly without any fall
  // between.
  ASSERT_TRUE(world_.SetKinematic(note, true));
  ASSERT_TRUE(world_.SetPose(note, Pose::At({2.0f, 1.5f, -1.0f})));
  // No step has run since the move: the pose of an attached trigger follows its body at once.
  EXPECT_EQ(world_.GetPose(sensor).position, glm::vec3(2.0f, 1.5f, -1.0f));

  ASSERT_TRUE(world_.DestroyBody(note));
  // The trigger outlives its body and stays where it last was. Whoever made it has to destroy it
  // separately.
  ASSERT_TRUE(world_.IsValid(sensor));
  Run(2);
  EXPECT_EQ(world_.GetPose(sensor).position, glm::vec3(2.0f, 1.5f, -1.0f));
}

TEST_F(PhysicsWorldTest, RayPickFindsTheNearestBodyAndSkipsTriggersUnlessAsked) {
  int nearMark = 0;
  // Its near face is at z = 2.5, the far box's at -1.5, and the fog reaches from 3.75 to 4.25. No
  // step is made in this test, so the rays must see bodies as soon as they are created.
  BodyDesc nearDesc = Cube({0.0f, 0.5f, 2.0f});
  nearDesc.type = BodyType::Kinematic;
  nearDesc.tag = "Near";
  nearDesc.userData = &nearMark;
  const BodyHandle nearBox = world_.CreateBody(nearDesc);
  BodyDesc farDesc = Cube({0.0f, 0.5f, -2.0f});
  farDesc.type = BodyType::Kinematic;
  const BodyHandle farBox = world_.CreateBody(farDesc);
  BodyDesc fog;
  fog.type = BodyType::Trigger;
  fog.halfExtents = {1.0f, 1.0f, 0.25f};
  fog.pose.position = {0.0f, 0.5f, 4.0f};
  fog.tag = "Fog";
  const BodyHandle fogVolume = world_.CreateBody(fog);

  // From in front of everything, looking down -z.
  const glm::vec3 eye{0.0f, 0.5f, 8.0f};
  // The direction has length 2 on purpose. The distance must still come out in world units, 8 -
  // 2.5 = 5.5, and not in multiples of the direction.
  const std::optional<RayHit> hit = world_.Raycast(eye, {0.0f, 0.0f, -2.0f}, 100.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, nearBox);
  EXPECT_EQ(hit->tag, "Near");
  EXPECT_EQ(hit->userData, &nearMark);
  EXPECT_NEAR(hit->distance, 5.5f, 1e-3f);
  EXPECT_NEAR(glm::length(hit->point - glm::vec3(0.0f, 0.5f, 2.5f)), 0.0f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);

  const std::optional<RayHit> withTriggers =
      world_.Raycast(eye, {0.0f, 0.0f, -1.0f}, 100.0f, /*includeTriggers=*/true);
  ASSERT_TRUE(withTriggers.has_value());
  EXPECT_EQ(withTriggers->body, fogVolume);
  EXPECT_EQ(withTriggers->tag, "Fog");
  // The front of the fog is at 4 + 0.25, so the distance is 8 - 4.25 = 3.75, ahead of the box.
  EXPECT_NEAR(withTriggers->distance, 3.75f, 1e-3f);

  // From between the boxes toward the far one; too short a ray; a ray into the sky.
  const std::optional<RayHit> back = world_.Raycast({0.0f, 0.5f, 0.0f}, {0, 0, -1}, 10.0f);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->body, farBox);
  // The far box's face is 1.5 away, beyond a ray of length 1.
  EXPECT_FALSE(world_.Raycast({0.0f, 0.5f, 0.0f}, {0, 0, -1}, 1.0f).has_value());
  EXPECT_FALSE(world_.Raycast(eye, {0.0f, 1.0f, 0.0f}, 100.0f).has_value());
  // A zero direction points nowhere and gives no hit, even with bodies around.
  EXPECT_FALSE(world_.Raycast(eye, {0.0f, 0.0f, 0.0f}, 100.0f).has_value());

  // Straight down onto the floor.
  const std::optional<RayHit> ground = world_.Raycast({3.0f, 5.0f, 3.0f}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(ground.has_value());
  EXPECT_EQ(ground->body, floor_);
  EXPECT_EQ(ground->tag, "Ground");
}

TEST_F(PhysicsWorldTest, DestroyedBodyHandleIsInvalidAndLateCallsAreHarmless) {
  const BodyHandle note = world_.CreateBody(Note({0.0f, 1.0f, 0.0f}));
  ASSERT_TRUE(world_.IsValid(note));
  const std::size_t before = world_.BodyCount();
  ASSERT_TRUE(world_.DestroyBody(note));
  // The count drops inside DestroyBody, with no step in between.
  EXPECT_EQ(world_.BodyCount(), before - 1);

  EXPECT_FALSE(world_.IsValid(note));
  // Destroying twice is refused. The changing calls below also return false, so a caller may skip
  // the IsValid check and look at the result instead.
  EXPECT_FALSE(world_.DestroyBody(note));
  EXPECT_FALSE(world_.SetPose(note, {}));
  EXPECT_FALSE(world_.SetKinematic(note, true));
  EXPECT_FALSE(world_.SetUseGravity(note, false));
  EXPECT_FALSE(world_.AddForce(note, {1, 0, 0}));
  EXPECT_FALSE(world_.AddTorque(note, {1, 0, 0}, ForceMode::Impulse));
  EXPECT_FALSE(world_.SetLinearVelocity(note, {1, 0, 0}));
  EXPECT_FALSE(world_.SetMass(note, 3.0f));
  EXPECT_FALSE(world_.SetUserData(note, this));
  EXPECT_FALSE(world_.WakeUp(note));
  // The reading calls have no way to signal failure, so a dead handle gets neutral values: an
  // empty tag, a null pointer, zero vectors, not asleep and no mass.
  EXPECT_EQ(world_.Tag(note), "");
  EXPECT_EQ(world_.UserData(note), nullptr);
  EXPECT_EQ(world_.GetPose(note).position, glm::vec3(0.0f));
  EXPECT_EQ(world_.LinearVelocity(note), glm::vec3(0.0f));
  EXPECT_FALSE(world_.IsSleeping(note));
  EXPECT_EQ(world_.Mass(note), 0.0f);

  // The slot is reused by the next body; the old handle still names nothing.
  const BodyHandle next = world_.CreateBody(Note({0.0f, 2.0f, 0.0f}));
  // The index is the same for both, so the index alone cannot tell them apart; the old handle must
  // be refused by something more than that.
  EXPECT_EQ(next.index, note.index);
  EXPECT_FALSE(world_.IsValid(note));
  EXPECT_FALSE(world_.SetPose(note, Pose::At({9.0f, 9.0f, 9.0f})));
  // Shows that the refused SetPose did not move the slot's new owner either.
  EXPECT_EQ(world_.GetPose(next).position, glm::vec3(0.0f, 2.0f, 0.0f));
  EXPECT_FALSE(world_.IsValid(BodyHandle{}));
}

// Sleeping bodies hold still until something moving touches them; what loses its support,
// however it goes, must fall and not hang in the air.
TEST_F(PhysicsWorldTest, DestroyingASupportBringsDownTheWholeStackOnIt) {
  // The cube's top face is at y = 1, and the notes start just above it.
  const BodyHandle support = world_.CreateBody(Cube({0.0f, 0.5f, 0.0f}));
  std::vector<BodyHandle> stack;
  for (int i = 0; i < 3; ++i)
    stack.push_back(world_.CreateBody(Note({0.0f, 1.02f + 0.03f * i, 0.0f})));
  Run(StepsFor(2.0f));
  // Only a sleeping stack tests the waking; one still moving would fall anyway.
  for (BodyHandle note : stack) ASSERT_TRUE(world_.IsSleeping(note));

  ASSERT_TRUE(world_.DestroyBody(support));
  Run(StepsFor(2.0f));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Checked for each note, as waking only the lowest one would leave the others hanging at a
    // height of about 1.
    EXPECT_LT(world_.GetPose(stack[i]).position.y, 0.1f);
  }
}

TEST_F(PhysicsWorldTest, SupportMovedAwayByCodeLetsWhatSleptOnItFall) {
  BodyDesc tableDesc = Cube({0.0f, 0.5f, 0.0f});
  tableDesc.type = BodyType::Kinematic;
  const BodyHandle table = world_.CreateBody(tableDesc);
  const BodyHandle note = world_.CreateBody(Note({0.0f, 1.02f, 0.0f}));
  Run(StepsFor(2.0f));
  ASSERT_TRUE(world_.IsSleeping(note));

  // Four units in a single move, so the table never slides along the note. The loss of support
  // itself has to wake it.
  world_.SetPose(table, Pose::At({4.0f, 0.5f, 0.0f}));  // whisked away in one go
  Run(StepsFor(1.5f));
  EXPECT_NEAR(world_.GetPose(note).position.y, NoteSetup::kHalfExtents.y, 0.005f);
}

TEST_F(PhysicsWorldTest, KinematicLiftCarriesTheSleepingNotesLyingOnIt) {
  // The two notes start nearly touching, so they settle with one lying on the other.
  const BodyHandle bottom = world_.CreateBody(Note({0.0f, 0.01f, 0.0f}));
  const BodyHandle top = world_.CreateBody(Note({0.0f, 0.03f, 0.0f}, 30.0f));
  Run(StepsFor(2.0f));
  ASSERT_TRUE(world_.IsSleeping(top));

  // Turned kinematic and lifted by code, by less than a note's thickness per step (a lift
  // that jumps farther than that in a step passes through what lies on it, as in any
  // stepped simulation).
  ASSERT_TRUE(world_.SetKinematic(bottom, true));
  for (int i = 1; i <= 30; ++i) {
    // A rise of 0.01 per step, 30 times over, brings the lower note to 0.31.
    world_.SetPose(bottom, Pose::At({0.0f, 0.01f + 0.01f * i, 0.0f}));
    world_.Step(kStep);
  }
  // The upper note was asleep when the lift began, so getting this high means it was woken and
  // then carried all the way.
  EXPECT_GT(world_.GetPose(top).position.y, 0.3f);
  EXPECT_GT(world_.GetPose(top).position.y, world_.GetPose(bottom).position.y);
  // Then it flies off sideways; the note it carried drops back to the floor.
  world_.SetPose(bottom, Pose::At({3.0f, 1.0f, 0.0f}));
  // Nothing is under the upper note any longer. It has a second and a half to fall back to the
  // floor.
  Run(StepsFor(1.5f));
  EXPECT_NEAR(world_.GetPose(top).position.y, NoteSetup::kHalfExtents.y, 0.005f);
}

// A note taken out of a stack: what lay on it comes down, and the notes it lay on, and a
// note lying beside the stack that merely overlaps its bounds, sleep on.
TEST_F(PhysicsWorldTest, TakingANoteFromAStackDropsWhatLayOnItAndLeavesWhatWasUnderItAsleep) {
  // The starting heights run from 0.011 in steps of 0.021, so the notes begin almost in contact
  // and settle without sliding about.
  std::vector<BodyHandle> stack;
  for (int i = 0; i < 5; ++i)
    stack.push_back(world_.CreateBody(Note({0.0f, 0.011f + 0.021f * i, 0.0f})));
  // Beside the stack, its bounds overlapping those of the stack's notes, touching none.
  const BodyHandle beside = world_.CreateBody(Note({0.0f, 0.011f, 0.32f}));
  Run(StepsFor(2.0f));
  for (BodyHandle note : stack) ASSERT_TRUE(world_.IsSleeping(note));
  ASSERT_TRUE(world_.IsSleeping(beside));
  // Taken before the removal, as the height from which the drop of the top note is measured.
  const float topBefore = world_.GetPose(stack[4]).position.y;

  ASSERT_TRUE(world_.DestroyBody(stack[2]));
  // One step only: what lay on the removed note must wake at once, while waking everything around
  // would already disturb the notes below and beside it.
  world_.Step(kStep);
  for (int i : {3, 4}) EXPECT_FALSE(world_.IsSleeping(stack[i])) << i << " lay on it";
  for (int i : {0, 1}) EXPECT_TRUE(world_.IsSleeping(stack[i])) << i << " was under it";
  EXPECT_TRUE(world_.IsSleeping(beside));

  Run(StepsFor(2.0f));
  // Removing one note lowers the top by about a note's thickness, roughly 0.02.
  EXPECT_NEAR(world_.GetPose(stack[4]).position.y, topBefore - 0.02f, 0.006f) << "came down";
  for (BodyHandle note : stack) {
    // The destroyed note's handle is still in the vector, and IsSleeping answers false for it, so
    // it has to be left out.
    if (!world_.IsValid(note)) continue;
    EXPECT_TRUE(world_.IsSleeping(note));
  }
}

TEST_F(PhysicsWorldTest, NoteLandingOnOneEndOfARowLeavesTheFarEndAsleep) {
  // A row of overlapping notes lying on each other's edges.
  std::vector<BodyHandle> row;
  for (int i = 0; i < 8; ++i)
    row.push_back(world_.CreateBody(Note({0.5f * i, 0.011f + 0.021f * (i % 2), 0.0f})));
  Run(StepsFor(2.0f));
  for (BodyHandle note : row) ASSERT_TRUE(world_.IsSleeping(note));

  // Comes down at x = 0, on the first note of the row; the notes watched below lie at x = 2 to
  // 3.5.
  world_.CreateBody(Note({0.0f, 0.5f, 0.0f}, 20.0f));
  for (int i = 0; i < StepsFor(2.0f); ++i) {
    world_.Step(kStep);
    // Checked after each step, because a note that woke briefly and fell asleep again would go
    // unnoticed in a check at the end.
    for (int far = 4; far < 8; ++far) ASSERT_TRUE(world_.IsSleeping(row[far])) << far << " woke";
  }
}

TEST_F(PhysicsWorldTest, BodiesDestroyedWhileHandingOutEventsEndTheirContactsSilently) {
  BodyHandle sensor;
  const BodyHandle note = NoteWithTrigger({0.0f, 0.5f, 0.0f}, &sensor);
  bool destroyedInHandler = false;
  // Stops after the first step that brings an event, since both bodies are gone from then on.
  for (int i = 0; i < StepsFor(1.0f) && !destroyedInHandler; ++i) {
    world_.Step(kStep);
    for (const ContactEvent& event : world_.ContactEvents()) {
      // A handler that destroys both sides; the event it holds stays readable.
      world_.DestroyBody(event.trigger);
      // If the step held several events this runs again on dead handles, which DestroyBody merely
      // refuses.
      world_.DestroyBody(note);
      EXPECT_EQ(event.otherTag, "Ground");
      destroyedInHandler = true;
    }
  }
  ASSERT_TRUE(destroyedInHandler);
  // No End event follows for the destroyed pair, so a listener must not wait for one to learn that
  // a contact is over.
  EXPECT_TRUE(RunCollecting(5).empty());
  EXPECT_FALSE(world_.IsValid(sensor));
}

// A pile thrown at one spot, as the wallet makes one, torn down note by note between two
// steps the way a scene reload does it: the first notes asleep at the bottom, the last ones
// still landing on them.
struct PileTeardown {
  const char* name;
  // Zero tears the pile down while late notes are still moving.
  int settleSteps;   // stepped after the last throw before the teardown
  bool newestFirst;  // order of destruction
  // Attaches a landing trigger to each note; the triggers are left behind when the notes are
  // destroyed.
  bool withTriggers;
};

// Lets gtest name the case in its messages instead of printing the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PileTeardown& teardown) {
  return out << teardown.name;
}

class WorldPileTeardownTest : public PhysicsWorldTest,
                              public ::testing::WithParamInterface<PileTeardown> {
 protected:
  static constexpr int kNotes = 59;

  void ThrowPile(bool withTriggers) {
    for (int i = 0; i < kNotes; ++i) {
      const glm::vec3 from{0.0f, 1.0f, 2.0f};
      const BodyHandle note = withTriggers ? NoteWithTrigger(from) : world_.CreateBody(Note(from));
      // NoteWithTrigger takes no rotation, so the turn is set afterwards; an attached trigger
      // follows along with its note.
      world_.SetPose(note, Pose{from, glm::angleAxis(glm::radians(7.0f * i), glm::vec3(0, 1, 0))});
      // The push depends only on i, with x between -40 and 40 and z from -20 to -80, so the pile
      // is the same in each run.
      world_.AddForce(note, {std::sin(i * 1.3f) * 40.0f, 0.0f, -20.0f - (i % 7) * 10.0f});
      world_.AddTorque(note, {0.0f, std::cos(i * 0.7f) * 15.0f, 0.0f});
      pile_.push_back(note);
      // Two steps between throws make 118 steps for 59 notes, or 2.36 s, so early notes can fall
      // asleep before the last is thrown.
      Run(2);
    }
  }

  // Holds the notes in the order they were thrown, oldest first, until the test reverses it.
  std::vector<BodyHandle> pile_;
};

TEST_P(WorldPileTeardownTest, DestroyingEveryNoteOfAPileOneAfterAnotherIsSafe) {
  const PileTeardown& teardown = GetParam();
  ThrowPile(teardown.withTriggers);
  Run(teardown.settleSteps);
  const auto asleep = std::count_if(pile_.begin(), pile_.end(),
                                    [&](BodyHandle note) { return world_.IsSleeping(note); });
  // Without sleeping notes the case of a partly resting pile would not be tested at all.
  ASSERT_GT(asleep, 0);

  if (teardown.newestFirst) std::reverse(pile_.begin(), pile_.end());
  // Destroying a note leaves its trigger in the world, so the triggers stay in each of the counts
  // below.
  const std::size_t triggers = teardown.withTriggers ? pile_.size() : 0;
  for (std::size_t i = 0; i < pile_.size(); ++i) {
    ASSERT_TRUE(world_.DestroyBody(pile_[i])) << i;
    EXPECT_FALSE(world_.IsValid(pile_[i]));
    // The floor, the triggers and the notes still left. With triggers the first round gives 1 + 59
    // + 59 - 0 - 1 = 118 and the last one 60; without them it goes from 59 down to 1.
    EXPECT_EQ(world_.BodyCount(), 1 + triggers + pile_.size() - i - 1);
  }

  // The reload throws a fresh pile into the slots just freed.
  pile_.clear();
  // Thrown without triggers, while those of the first pile, if it had any, are still in the world
  // as loose bodies.
  ThrowPile(false);
  Run(StepsFor(2.0f));
  for (BodyHandle note : pile_) {
    const Pose pose = world_.GetPose(note);
    // Damaged contact data would tend to show up as NaN or infinite positions, so this is asserted
    // before the height is compared.
    ASSERT_TRUE(std::isfinite(pose.position.x) && std::isfinite(pose.position.y));
    EXPECT_GT(pose.position.y, 0.0f);
  }
  // The second teardown happens after two seconds of rest, and the steps that follow must run on a
  // world whose piles are gone.
  for (BodyHandle note : pile_) ASSERT_TRUE(world_.DestroyBody(note));
  Run(3);
  EXPECT_EQ(world_.BodyCount(), 1 + triggers);
}

// The cases with 0 settle steps tear down right after the last throw; StepsFor(2.0f) waits another
// 100 steps. Both orders of destruction occur with and without waiting.
INSTANTIATE_TEST_SUITE_P(
    Piles, WorldPileTeardownTest,
    ::testing::Values(PileTeardown{"WhileTheLastNotesLand", 0, false, false},
                      PileTeardown{"NewestFirstWhileLanding", 0, true, false},
                      PileTeardown{"WithTriggersWhileLanding", 0, false, true},
                      PileTeardown{"OnceSettled", StepsFor(2.0f), false, false},
                      PileTeardown{"SettledNewestFirstWithTriggers", StepsFor(2.0f), true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, BadArgumentsAreRefusedOrClamped) {
  const BodyHandle cube = world_.CreateBody(Cube({0.0f, 3.0f, 0.0f}));
  const float nan = std::nanf("");
  // A NaN in a single component is enough to refuse the whole pose.
  EXPECT_FALSE(world_.SetPose(cube, Pose::At({nan, 0.0f, 0.0f})));
  EXPECT_FALSE(world_.AddForce(cube, {nan, 0.0f, 0.0f}));
  // The cube lies straight ahead on this ray, so it is the negative length, and then the NaN one,
  // that makes it miss.
  EXPECT_FALSE(world_.Raycast({0, 3, 5}, {0, 0, -1}, -1.0f).has_value());
  EXPECT_FALSE(world_.Raycast({0, 3, 5}, {0, 0, -1}, nan).has_value());
  world_.Step(0.0f);  // no step at all
  world_.Step(-1.0f);
  // Still exactly 3: a step of zero or negative length neither moves the body nor lets gravity act
  // on it.
  EXPECT_EQ(world_.GetPose(cube).position.y, 3.0f);
  // The result is not checked, because refusing the value and clamping it are both acceptable;
  // what counts is that the mass stays positive.
  world_.SetMass(cube, -5.0f);
  EXPECT_GT(world_.Mass(cube), 0.0f);
  Run(5);
  EXPECT_TRUE(std::isfinite(world_.GetPose(cube).position.y));
}

// A small scene of thrown notes with triggers, stepped the same way twice.
std::vector<glm::vec3> ThrowAndSettle(std::vector<int>* eventCounts) {
  // Local to the function, so the two runs share no bodies, slots or contacts.
  PhysicsWorld world;
  BodyDesc floor;
  floor.type = BodyType::Static;
  floor.halfExtents = {5.0f, 0.5f, 5.0f};
  floor.pose.position = {0.0f, -0.5f, 0.0f};
  floor.tag = "Ground";
  world.CreateBody(floor);
  std::vector<BodyHandle> notes;
  for (int i = 0; i < 200; ++i) {
    // One note every tenth step gives 20 notes in 200 steps, the count the test checks.
    if (i % 10 == 0) {
      BodyDesc note;
      note.halfExtents = NoteSetup::kHalfExtents;
      note.pose.position = {0.0f, 1.0f, 2.0f};
      // Here i counts steps and not notes, so successive notes are turned by 70 degrees.
      note.pose.rotation = glm::angleAxis(glm::radians(7.0f * i), glm::vec3(0, 1, 0));
      note.mass = NoteSetup::kMass;
      note.linearDrag = NoteSetup::kLinearDrag;
      note.angularDrag = NoteSetup::kAngularDrag;
      note.friction = NoteSetup::kFriction;
      const BodyHandle made = world.CreateBody(note);
      BodyDesc sensor;
      sensor.type = BodyType::Trigger;
      sensor.halfExtents = NoteSetup::kTriggerHalfExtents;
      sensor.attachTo = made;
      world.CreateBody(sensor);
      world.AddForce(made, {std::sin(i * 1.3f) * 40.0f, 0.0f, -20.0f - (i % 7) * 10.0f});
      world.AddTorque(made, {0.0f, std::cos(i * 0.7f) * 15.0f, 0.0f});
      notes.push_back(made);
    }
    world.Step(kStep);
    // One entry per step, so two runs that end alike but report contacts at different moments
    // still differ. The vector is appended to and should come in empty.
    eventCounts->push_back(static_cast<int>(world.ContactEvents().size()));
  }
  std::vector<glm::vec3> positions;
  for (BodyHandle note : notes) positions.push_back(world.GetPose(note).position);
  return positions;
}

TEST(PhysicsDeterminism, TwoIdenticalWorldsEndInIdenticalPoses) {
  std::vector<int> firstEvents;
  std::vector<int> secondEvents;
  const std::vector<glm::vec3> first = ThrowAndSettle(&firstEvents);
  const std::vector<glm::vec3> second = ThrowAndSettle(&secondEvents);
  // Two empty results would compare equal, so the number of notes is settled first.
  ASSERT_EQ(first.size(), 20u);
  // No tolerance: the same calls in the same order must give the same floats, so any dependence on
  // addresses or leftover state would show.
  EXPECT_EQ(first, second);  // bit for bit
  EXPECT_EQ(firstEvents, secondEvents);
}

}  // namespace
}  // namespace kx::physics
