// The floor model (Simulation::Model) against Bullet's simulation: the same throws land at the
// same moment and come to rest near the same place; notes pile, a pile's top is the one a ray
// from above finds, a note loses what it lay on and falls, and walls keep notes in.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/physics/physics_world.h"

namespace kx::physics {
namespace {

constexpr float kStep = 0.02f;

struct Floor {
  explicit Floor(Simulation simulation) : world(simulation) {
    BodyDesc ground;
    ground.type = BodyType::Static;
    ground.halfExtents = {3.0f, 0.5f, 4.0f};
    ground.pose = Pose::At({0.0f, -0.5f, 0.0f});  // top face at y = 0
    ground.tag = "Ground";
    ground.friction = 0.5f;  // as the scene's floor
    world.CreateBody(ground);
    BodyDesc rail = ground;
    rail.tag.clear();
    rail.halfExtents = {3.0f, 0.1f, 0.05f};
    rail.pose = Pose::At({0.0f, 0.1f, -2.0f});  // a rail across the floor, 0.2 high
    world.CreateBody(rail);
  }

  // A note as the banknote template makes it, with its landing trigger.
  BodyHandle Note(const glm::vec3& at, float yawDegrees = 0.0f) {
    BodyDesc note;
    note.halfExtents = NoteSetup::kHalfExtents;
    note.pose = Pose{at, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0))};
    note.mass = NoteSetup::kMass;
    note.linearDrag = NoteSetup::kLinearDrag;
    note.angularDrag = NoteSetup::kAngularDrag;
    note.friction = NoteSetup::kFriction;
    note.tag = "Dollar";
    const BodyHandle body = world.CreateBody(note);
    BodyDesc sensor;
    sensor.type = BodyType::Trigger;
    sensor.halfExtents = NoteSetup::kTriggerHalfExtents;
    sensor.attachTo = body;
    triggers.push_back(world.CreateBody(sensor));
    return body;
  }

  // Steps until `note` sleeps (at most `seconds`); answers the step of its trigger's first
  // touch, if any.
  std::optional<int> Settle(BodyHandle note, float seconds = 4.0f) {
    std::optional<int> landed;
    const BodyHandle trigger = triggers.back();
    for (int step = 1; step <= static_cast<int>(seconds / kStep); ++step) {
      world.Step(kStep);
      for (const ContactEvent& event : world.ContactEvents())
        if (!landed && event.trigger == trigger && event.phase == ContactPhase::Begin)
          landed = step;
      if (world.IsSleeping(note)) break;
    }
    return landed;
  }

  PhysicsWorld world;
  std::vector<BodyHandle> triggers;
};

struct Throw {
  glm::vec3 force;
  float torque;
};

// The wallet's throws, from one unit up: the corners and the middle of its range.
class ModelThrow : public testing::TestWithParam<Throw> {};

TEST_P(ModelThrow, LandsWhenBulletsNoteLandsAndRestsNearWhereItRests) {
  const Throw& t = GetParam();
  struct Outcome {
    std::optional<int> landed;
    bool asleep = false;
    glm::vec3 rest{0.0f};
  };
  auto play = [&](Simulation simulation) {
    Floor floor(simulation);
    const BodyHandle note = floor.Note({0.0f, 1.0f, 1.5f}, 20.0f);
    floor.world.AddForce(note, t.force);
    floor.world.AddTorque(note, {0.0f, t.torque, 0.0f});
    Outcome outcome;
    outcome.landed = floor.Settle(note);
    outcome.asleep = floor.world.IsSleeping(note);
    outcome.rest = floor.world.GetPose(note).position;
    return outcome;
  };
  const Outcome full = play(Simulation::Full);
  const Outcome model = play(Simulation::Model);
  ASSERT_TRUE(full.landed && model.landed);
  EXPECT_NEAR(*model.landed, *full.landed, 1) << "steps of 0.02 s";
  EXPECT_TRUE(model.asleep);
  EXPECT_NEAR(model.rest.x, full.rest.x, 0.1f);
  EXPECT_NEAR(model.rest.z, full.rest.z, 0.1f);
  EXPECT_NEAR(model.rest.y, NoteSetup::kHalfExtents.y, 0.005f) << "flat on the floor";
}

INSTANTIATE_TEST_SUITE_P(WalletsRange, ModelThrow,
                         testing::Values(Throw{{0.0f, 0.0f, -15.0f}, 0.0f},
                                         Throw{{0.0f, 0.0f, -52.0f}, 7.0f},
                                         Throw{{45.0f, 0.0f, -90.0f}, 15.0f},
                                         Throw{{-45.0f, 0.0f, -30.0f}, -15.0f},
                                         Throw{{-20.0f, 0.0f, -70.0f}, -5.0f}));

TEST(FloorModel, ANoteDroppedOnAnotherLiesOnItAndIsTheOneARayFromAboveFinds) {
  Floor floor(Simulation::Model);
  const BodyHandle lower = floor.Note({0.0f, 0.3f, 0.0f});
  floor.Settle(lower);
  const BodyHandle upper = floor.Note({0.1f, 0.6f, 0.05f}, 30.0f);
  floor.Settle(upper);
  EXPECT_TRUE(floor.world.IsSleeping(lower) && floor.world.IsSleeping(upper));
  EXPECT_NEAR(floor.world.GetPose(upper).position.y, 3.0f * NoteSetup::kHalfExtents.y, 0.002f);
  const auto hit = floor.world.Raycast({0.05f, 5.0f, 0.02f}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, upper);
}

TEST(FloorModel, ANoteFallsWhenWhatItLayOnIsTakenAndOnlyThen) {
  Floor floor(Simulation::Model);
  const BodyHandle bottom = floor.Note({0.0f, 0.3f, 0.0f});
  floor.Settle(bottom);
  const BodyHandle middle = floor.Note({0.0f, 0.5f, 0.0f});
  floor.Settle(middle);
  const BodyHandle top = floor.Note({0.0f, 0.7f, 0.0f});
  floor.Settle(top);
  const BodyHandle beside = floor.Note({1.5f, 0.3f, 0.0f});
  floor.Settle(beside);

  // The tap: kinematic, lifted away.
  floor.world.SetKinematic(middle, true);
  floor.world.SetPose(middle, Pose::At({0.0f, 1.5f, 0.0f}));
  EXPECT_FALSE(floor.world.IsSleeping(top)) << "it lay on the taken note";
  EXPECT_TRUE(floor.world.IsSleeping(bottom)) << "it lay under it";
  EXPECT_TRUE(floor.world.IsSleeping(beside));
  floor.Settle(top);
  EXPECT_NEAR(floor.world.GetPose(top).position.y, 3.0f * NoteSetup::kHalfExtents.y, 0.002f)
      << "down onto the bottom note";

  floor.world.DestroyBody(bottom);
  floor.Settle(top);
  EXPECT_NEAR(floor.world.GetPose(top).position.y, NoteSetup::kHalfExtents.y, 0.002f);
}

TEST(FloorModel, ANoteMostlyOverTheEdgeOfAnotherTipsOffOntoTheFloor) {
  Floor floor(Simulation::Model);
  const BodyHandle lower = floor.Note({0.0f, 0.3f, 0.0f});
  floor.Settle(lower);
  const BodyHandle over = floor.Note({0.5f, 0.6f, 0.0f});  // 0.1 of its 0.6 over the lower
  floor.Settle(over);
  EXPECT_NEAR(floor.world.GetPose(over).position.y, NoteSetup::kHalfExtents.y, 0.002f);
}

TEST(FloorModel, ARailStopsANoteSlidingIntoIt) {
  Floor floor(Simulation::Model);
  const BodyHandle note = floor.Note({0.0f, 0.05f, -1.2f});
  floor.world.SetLinearVelocity(note, {0.5f, 0.0f, -4.0f});
  floor.Settle(note);
  const glm::vec3 rest = floor.world.GetPose(note).position;
  EXPECT_GT(rest.z, -2.0f + 0.05f) << "on the near side of the rail";
  EXPECT_GT(rest.x, 0.0f) << "it slid along the rail";
  EXPECT_TRUE(floor.world.IsSleeping(note));
}

}  // namespace
}  // namespace kx::physics
