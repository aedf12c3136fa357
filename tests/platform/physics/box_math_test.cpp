// The box tests triggers rely on: overlap by separating axes, and rays entering boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include <glm/gtc/quaternion.hpp>

#include "platform/physics/box_math.h"

namespace kx::physics {
namespace {

// Checks overlap, bounds and ray entry on boxes whose answers can be worked out by hand, most of
// them cubes of side 1 that are either straight or turned 45°. Boxes are given by centre, half
// extents and a rotation, whose matrix columns become the box's axes. The overlap cases form a
// table run through one parameterised test, while bounds and rays have tests of their own.
OrientedBox Box(const glm::vec3& center, const glm::vec3& half, const glm::quat& rotation = {}) {
  OrientedBox box;
  box.center = center;
  // glm::normalize answers the identity for a quaternion of zero length, so leaving the rotation
  // out gives an unturned box.
  box.axes = glm::mat3_cast(glm::normalize(rotation));
  box.halfExtents = half;
  return box;
}

glm::quat Turn(float degrees, const glm::vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

const glm::vec3 kX{1, 0, 0};
const glm::vec3 kY{0, 1, 0};
const glm::vec3 kZ{0, 0, 1};

struct OverlapCase {
  const char* name;
  OrientedBox a;
  OrientedBox b;
  bool overlap;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in OverlapCase's
// namespace; without it a failure would print the parameter's raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }

class BoxOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(BoxOverlapTest, AgreesWithTheGeometry) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(BoxesOverlap(c.a, c.b), c.overlap);
  EXPECT_EQ(BoxesOverlap(c.b, c.a), c.overlap) << "the test is symmetric";
}

const glm::vec3 kHalfCube{0.5f};
// Two long thin sticks turned 45° about their own length, one along x and one along z above
// it: only the cross of their edge directions (the vertical) can part them; each reaches
// 0.05·√2 ≈ 0.0707 up or down.
const glm::vec3 kStickX{1.0f, 0.05f, 0.05f};
const glm::vec3 kStickZ{0.05f, 0.05f, 1.0f};

// Pairs of cases sit close to either side of the limit. A straight and a turned cube meet at 0.5 +
// 0.707 = 1.207, so 1.2 overlaps and 1.25 does not. The floor's top is at y = 0 and the trigger is
// 0.02 high each way: centred at 0.01 it reaches down to -0.01, at 0.025 only to 0.005. The last
// argument names each test after its case, so names must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxOverlapTest,
    ::testing::Values(
        OverlapCase{"Apart", Box({0, 0, 0}, kHalfCube), Box({1.5f, 0, 0}, kHalfCube), false},
        OverlapCase{"Overlapping", Box({0, 0, 0}, kHalfCube), Box({0.9f, 0.2f, 0}, kHalfCube),
                    true},
        OverlapCase{"Inside", Box({0, 0, 0}, glm::vec3(2.0f)), Box({0.3f, 0, 0}, kHalfCube), true},
        // A cube turned 45° reaches 0.707 along x.
        OverlapCase{"TurnedCornerIn", Box({0, 0, 0}, kHalfCube),
                    Box({1.2f, 0, 0}, kHalfCube, Turn(45, kY)), true},
        OverlapCase{"TurnedCornerOut", Box({0, 0, 0}, kHalfCube),
                    Box({1.25f, 0, 0}, kHalfCube, Turn(45, kY)), false},
        OverlapCase{"EdgesCrossingApart", Box({0, 0, 0}, kStickX, Turn(45, kX)),
                    Box({0, 0.16f, 0}, kStickZ, Turn(45, kZ)), false},
        OverlapCase{"EdgesCrossingTouching", Box({0, 0, 0}, kStickX, Turn(45, kX)),
                    Box({0, 0.12f, 0}, kStickZ, Turn(45, kZ)), true},
        // A note's trigger resting on the floor dips into it; one a hair above does not.
        OverlapCase{"TriggerOnFloor", Box({0, -0.5f, 0}, {5, 0.5f, 5}),
                    Box({0, 0.01f, 0}, {0.31f, 0.02f, 0.16f}, Turn(30, kY)), true},
        OverlapCase{"TriggerAboveFloor", Box({0, -0.5f, 0}, {5, 0.5f, 5}),
                    Box({0, 0.025f, 0}, {0.31f, 0.02f, 0.16f}, Turn(30, kY)), false}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

TEST(BoxBounds, CoverATurnedBox) {
  const Aabb bounds = BoundsOf(Box({1, 2, 3}, kHalfCube, Turn(45, kY)));
  const float reach = 0.5f * std::sqrt(2.0f);
  EXPECT_NEAR(bounds.min.x, 1 - reach, 1e-5f);
  EXPECT_NEAR(bounds.max.z, 3 + reach, 1e-5f);
  EXPECT_NEAR(bounds.min.y, 1.5f, 1e-5f);
  // The turned cube ends at x = 1 + 0.707 = 1.707, between the two starts 1.6 and 1.8. An unturned
  // one would end at 1.5 and miss both.
  EXPECT_TRUE(bounds.Overlaps(Aabb{{1.6f, 2, 3}, {5, 5, 5}}));
  EXPECT_FALSE(bounds.Overlaps(Aabb{{1.8f, 2, 3}, {5, 5, 5}}));
}

TEST(RayHitsBox, EntersThroughTheFacingSide) {
  const OrientedBox cube = Box({0, 0, 0}, kHalfCube);
  const auto front = RayHitsBox(cube, {0.2f, 0.1f, 5}, {0, 0, -1}, 10);
  ASSERT_TRUE(front.has_value());
  // From z = 5 to the face at z = 0.5. The normal points back towards the ray's start.
  EXPECT_NEAR(front->distance, 4.5f, 1e-5f);
  EXPECT_NEAR(front->normal.z, 1.0f, 1e-5f);

  const auto under = RayHitsBox(cube, {0, -3, 0}, {0, 1, 0}, 10);
  ASSERT_TRUE(under.has_value());
  EXPECT_NEAR(under->distance, 2.5f, 1e-5f);
  EXPECT_NEAR(under->normal.y, -1.0f, 1e-5f);

  // Turned 45°: the ray meets the leading edge at 0.707.
  const auto turned =
      RayHitsBox(Box({0, 0, 0}, kHalfCube, Turn(45, kY)), {5, 0, 0}, {-1, 0, 0}, 10);
  ASSERT_TRUE(turned.has_value());
  EXPECT_NEAR(turned->distance, 5.0f - 0.5f * std::sqrt(2.0f), 1e-4f);
  // The ray meets an edge, where either of two faces may be the one answered; both normals have x
  // = 0.7071.
  EXPECT_GT(turned->normal.x, 0.7f);
}

TEST(RayHitsBox, MissesWhatItShould) {
  const OrientedBox cube = Box({0, 0, 0}, kHalfCube);
  EXPECT_FALSE(RayHitsBox(cube, {5, 2, 0}, {-1, 0, 0}, 10).has_value()) << "passes above";
  EXPECT_FALSE(RayHitsBox(cube, {5, 0, 0}, {1, 0, 0}, 10).has_value()) << "points away";
  // The face is 4.5 away, past the length of 4.
  EXPECT_FALSE(RayHitsBox(cube, {5, 0, 0}, {-1, 0, 0}, 4).has_value()) << "too short";
  EXPECT_FALSE(RayHitsBox(cube, {0, 0, 0}, {-1, 0, 0}, 10).has_value()) << "starts inside";
  // The ray never crosses the planes of the top and bottom, so its position alone decides: y = 0.6
  // is outside ±0.5.
  EXPECT_FALSE(RayHitsBox(cube, {0, 0.6f, 5}, {0, 0, -1}, 10).has_value()) << "parallel, off";
}

}  // namespace
}  // namespace kx::physics
