// Transforms through parents, re-parenting, and Euler angles (Z, then X, then Y, in degrees).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/engine.h"

namespace kx::engine {
namespace {

// Absolute slack for values that went through single-precision rotations; a check that needs more
// passes its own.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation: q and -q are one rotation.
void ExpectSameRotation(const Quat& actual, const Quat& expected) {
  // For unit quaternions the absolute dot product is the cosine of half the angle between the
  // rotations, so it is 1 for both q and -q. Both are normalized first because a length other than
  // 1 would shift the product. The slack of 1e-6 lets through about 0.16 degrees.
  EXPECT_NEAR(std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected))), 1.0f, 1e-6f);
}

// Difference of two angles in degrees, folded into [-180, 180].
float AngleGap(float a, float b) {
  // fmod keeps the sign of its first argument and stays within 360 either way, so one correction
  // is enough. For 359.99 against 0 the gap is 359.99, which folds to -0.01.
  float gap = std::fmod(a - b, 360.0f);
  if (gap > 180.0f) gap -= 360.0f;
  if (gap < -180.0f) gap += 360.0f;
  return gap;
}

class Transforms : public ::testing::Test {
 protected:
  // At (1, 2, 3), turned 90 degrees about Y, scaled by `scale`.
  GameObject& MakeParent(const Vec3& scale) {
    GameObject& parent = engine.CreateObject("parent");
    parent.transform.localPosition = {1, 2, 3};
    // This turn sends local x to world -z and local z to world x, which the expected numbers in
    // the tests below build on.
    parent.transform.localEulerAngles = {0, 90, 0};
    parent.transform.localScale = scale;
    return parent;
  }

  Engine engine;
};

TEST_F(Transforms, WorldValuesGoThroughEveryParent) {
  GameObject& root = MakeParent(Vec3(2.0f));
  GameObject& child = engine.CreateObject("child", &root);
  child.transform.localPosition = {1, 0, 0};
  child.transform.localEulerAngles = {0, 90, 0};
  GameObject& grandchild = engine.CreateObject("grandchild", &child);
  grandchild.transform.localPosition = {0, 0, 1};

  // Scale first, then turn, then move: (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), and adding
  // (1, 2, 3) gives (1, 2, 1).
  ExpectNear(child.transform.position(), {1, 2, 1});
  // The two quarter turns add up to 180 degrees, so the local (0, 0, 1) becomes (0, 0, -2) after
  // scaling, added to the child's (1, 2, 1).
  ExpectNear(grandchild.transform.position(), {1, 2, -1});
  ExpectNear(grandchild.transform.eulerAngles(), {0, 180, 0});
  ExpectNear(grandchild.transform.forward(), {0, 0, -1});
  ExpectNear(grandchild.transform.lossyScale(), {2, 2, 2});
}

TEST_F(Transforms, SetPositionUnderARotatedScaledParentLandsOnTheWorldPoint) {
  // Three different scale factors make the order matter: the way back has to undo the turn before
  // it divides by the scale.
  GameObject& parent = MakeParent({2.0f, 1.0f, 0.5f});
  GameObject& child = engine.CreateObject("child", &parent);
  child.transform.SetPosition({4, 5, 6});
  // The offset from the parent is (3, 3, 3). Turned back it is (-3, 3, 3), and divided by (2, 1,
  // 0.5) it is (-1.5, 3, 6).
  ExpectNear(child.transform.localPosition, {-1.5f, 3.0f, 6.0f});
  ExpectNear(child.transform.position(), {4, 5, 6});

  child.transform.SetEulerAngles({10, 20, 30});
  ExpectSameRotation(child.transform.rotation(), QuatFromEuler({10, 20, 30}));
  // The parent's turn is about Y, the outermost axis, so it comes straight off the Y angle: 20 -
  // 90 = -70, reported as 290. X and Z stay as given.
  ExpectNear(child.transform.localEulerAngles, {10, 290, 30}, 1e-3f);
}

class Reparent : public Transforms, public ::testing::WithParamInterface<bool> {};

TEST_P(Reparent, KeepsWorldValuesOrLocalValuesAsAsked) {
  const bool keepWorld = GetParam();
  GameObject& parent = MakeParent(Vec3(2.0f));
  GameObject& object = engine.CreateObject("object");
  object.transform.localPosition = {5, 0, 0};
  object.transform.localEulerAngles = {0, 45, 0};
  object.transform.localScale = {4, 4, 4};
  // Read while the object is still a root, so these equal its local values; after SetParent they
  // could no longer serve as the reference.
  const Vec3 worldPosition = object.transform.position();
  const Quat worldRotation = object.transform.rotation();

  object.SetParent(&parent, keepWorld);
  ASSERT_EQ(object.parent(), &parent);
  if (keepWorld) {
    ExpectNear(object.transform.position(), worldPosition);
    ExpectSameRotation(object.transform.rotation(), worldRotation);
    // To keep a world scale of 4 under a parent scaled by 2, the local scale has to drop to 2.
    ExpectNear(object.transform.lossyScale(), {4, 4, 4});
  } else {
    ExpectNear(object.transform.localPosition, {5, 0, 0});
    ExpectNear(object.transform.localEulerAngles, {0, 45, 0});
    // The unchanged local (5, 0, 0) is doubled to (10, 0, 0), turned to (0, 0, -10) and moved by
    // (1, 2, 3).
    ExpectNear(object.transform.position(), {1, 2, -7});
  }

  object.SetParent(nullptr, keepWorld);
  EXPECT_EQ(object.parent(), nullptr);
  EXPECT_TRUE(parent.children().empty());
  // Both modes end at (5, 0, 0) by different ways: one holds the world position through both
  // moves, the other never changes the local one, which is the world position again once there is
  // no parent.
  ExpectNear(object.transform.position(), keepWorld ? worldPosition : Vec3(5, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(KeepWorld, Reparent, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "World" : "Local"; });

struct OrderCase {
  Vec3 euler;
  Vec3 in;
  Vec3 out;
};

class EulerOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EulerOrder, AppliesZThenXThenY) {
  ExpectNear(QuatFromEuler(GetParam().euler) * GetParam().in, GetParam().out);
}

// Each case gives another result if its two turns are swapped. In the first, X takes z to -y and Y
// leaves that alone; with Y first, z would go to x and X would leave it there.
INSTANTIATE_TEST_SUITE_P(
    Axes, EulerOrder,
    ::testing::Values(OrderCase{{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},   // X before Y
                      OrderCase{{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},    // Z before Y
                      OrderCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}}));  // Z before X

struct RoundTripCase {
  const char* name;
  Vec3 euler;
};

class EulerRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(EulerRoundTrip, AnglesComeBackInZeroTo360) {
  const Vec3 given = GetParam().euler;
  const Vec3 angles = EulerFromQuat(QuatFromEuler(given));
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GE(angles[axis], 0.0f);
    // The upper end is excluded, so a full turn has to come back as 0 and not as 360.
    EXPECT_LT(angles[axis], 360.0f);
    // Angles are compared as directions: a given -30 comes back as 330, and the difference of 360
    // folds to 0.
    EXPECT_NEAR(AngleGap(angles[axis], given[axis]), 0.0f, 1e-2f) << "axis " << axis;
  }
}

// Every X here lies strictly between -90 and 90. Beyond that the same rotation has a second set of
// angles, such as (100, 0, 0) and (80, 180, 180), and comparing axis by axis would fail.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(RoundTripCase{"Zero", {0, 0, 0}},
                                           RoundTripCase{"Small", {10, 20, 30}},
                                           RoundTripCase{"Negative", {-30, 200, 45}},
                                           RoundTripCase{"JustUnder360", {45, -170, 359}},
                                           RoundTripCase{"NearlyStraightDown", {89.5f, 10, 20}},
                                           RoundTripCase{"NearlyStraightUp", {-89.5f, 300, 350}},
                                           RoundTripCase{"ATenthFromStraightDown", {89.9f, 40, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EulerGimbal, StraightUpOrDownKeepsTheRotation) {
  // With X at 90 or -90, Y and Z turn about the same line and cannot be told apart: (90, 30, 20)
  // is the same rotation as (90, 10, 0). So the rotations are compared here and not the angles.
  for (const Vec3 euler : {Vec3(90, 30, 0), Vec3(-90, 30, 0), Vec3(90, 30, 20), Vec3(-90, 10, 70),
                           Vec3(89.99f, 10, 70), Vec3(-89.999f, 250, 20)}) {
    const Vec3 back = EulerFromQuat(QuatFromEuler(euler));
    ExpectSameRotation(QuatFromEuler(back), QuatFromEuler(euler));
  }
}

}  // namespace
}  // namespace kx::engine
