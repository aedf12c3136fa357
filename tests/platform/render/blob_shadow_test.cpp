// The blob under a thing: full at rest, smaller and fainter as it rises, gone high up or
// under the ground.
#include <gtest/gtest.h>

#include "platform/render/blob_shadow.h"

namespace kx::render {
namespace {

TEST(BlobShadow, ShrinksAndFadesWithHeight) {
  BlobShadow shadow;
  shadow.radius = 0.4f;
  shadow.opacity = 0.5f;
  shadow.fadeHeight = 2.0f;
  struct Case {
    const char* what;
    float height;
    float radius;
    float opacity;
  };
  const Case cases[] = {
      {"resting", 0.0f, 0.4f, 0.5f},      {"settling a hair into the floor", -0.01f, 0.4f, 0.5f},
      {"half way up", 1.0f, 0.3f, 0.25f}, {"at the fade height", 2.0f, 0.0f, 0.0f},
      {"far above", 9.0f, 0.0f, 0.0f},    {"under the ground", -1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const BlobShadowShape shape = BlobShadowAt(shadow, c.height);
    EXPECT_NEAR(shape.opacity, c.opacity, 1e-5f) << c.what;
    if (c.opacity > 0.0f) {
      EXPECT_NEAR(shape.radius, c.radius, 1e-5f) << c.what;
    }
  }
}

TEST(BlobShadow, AuthoredValuesOutOfRangeDrawNothingOrClamp) {
  BlobShadow shadow;
  shadow.opacity = 3.0f;
  EXPECT_FLOAT_EQ(BlobShadowAt(shadow, 0.0f).opacity, 1.0f);
  shadow.fadeHeight = 0.0f;  // no fade: there only while touching the ground
  EXPECT_GT(BlobShadowAt(shadow, 0.0f).opacity, 0.0f);
  EXPECT_EQ(BlobShadowAt(shadow, 0.1f).opacity, 0.0f);
  shadow.radius = 0.0f;
  EXPECT_EQ(BlobShadowAt(shadow, 0.0f).opacity, 0.0f);
}

}  // namespace
}  // namespace kx::render
