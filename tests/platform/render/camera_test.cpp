// The camera: its projection, screen/world mappings and the main camera lookup.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"

namespace kx::render {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Distance from a point to the line of a ray.
float DistanceToRay(const Ray& ray, const Vec3& p) {
  const Vec3 toPoint = p - ray.origin;
  return glm::length(toPoint - ray.direction * glm::dot(toPoint, ray.direction));
}

class Cameras : public ::testing::Test {
 protected:
  Camera& Make(const Vec3& position, const Vec3& euler, const char* tag = Camera::kMainCameraTag) {
    engine::GameObject& o = engine.CreateObject("camera");
    o.SetTag(tag);
    o.transform.localPosition = position;
    o.transform.localEulerAngles = euler;
    return o.AddComponent<Camera>();
  }
  engine::Engine engine;
};

TEST_F(Cameras, ScreenPointsOfWorldPointsCastRaysBackThroughThem) {
  engine.input().SetScreenSize({720, 1280});
  // The floor camera's kind of pose: above and behind, pitched down, slightly turned.
  Camera& camera = Make({1.5f, 9.0f, -7.0f}, {52.0f, -8.0f, 3.0f});
  camera.fieldOfView = 45.0f;
  const Vec3 points[] = {{0, 0, 0}, {2.5f, 0.1f, 1.0f}, {-3, 0, 4}, {0.4f, 1.0f, -2.0f}};
  for (const Vec3& p : points) {
    const Vec3 screen = camera.WorldToScreenPoint(p);
    ASSERT_GT(screen.z, 0.0f);
    const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_LT(DistanceToRay(ray, p), 1e-3f) << p.x << "," << p.y << "," << p.z;
    // The point lies ahead on the ray, beyond the near plane.
    EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.0f);
  }
}

TEST_F(Cameras, ThePictureIsUprightAndUnmirrored) {
  engine.input().SetScreenSize({1000, 2000});
  Camera& camera = Make({0, 0, -10}, {0, 0, 0});  // looking along +z
  const Vec3 centre = camera.WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 500.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 1000.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  EXPECT_GT(camera.WorldToScreenPoint({1, 0, 0}).x, 500.0f);   // right is right
  EXPECT_LT(camera.WorldToScreenPoint({0, 1, 0}).y, 1000.0f);  // up is up (screen y runs down)
  EXPECT_LT(camera.WorldToScreenPoint({0, 0, -20}).z, 0.0f);   // behind

  // The top edge of the picture is half the vertical field of view up.
  camera.fieldOfView = 90.0f;
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 10, 0}).y, 0.0f, 1e-3f);
  EXPECT_NEAR(camera.aspect(), 0.5f, 1e-6f);
  const Ray centreRay = camera.ScreenPointToRay({500, 1000});
  EXPECT_NEAR(centreRay.direction.z, 1.0f, 1e-6f);
  EXPECT_NEAR(centreRay.origin.z, -10.0f + camera.nearClipPlane, 1e-5f);
}

TEST_F(Cameras, MatricesAgreeWithTheScreenMapping) {
  engine.input().SetScreenSize({1080, 1920});
  Camera& camera = Make({2, 6, -5}, {40, 15, 0});
  const Vec3 p{0.5f, 0.2f, 1.5f};
  const Vec4 clip = camera.ViewProjectionMatrix() * Vec4(p, 1.0f);
  const Vec3 ndc = Vec3(clip) / clip.w;
  const Vec3 screen = camera.WorldToScreenPoint(p);
  EXPECT_NEAR((ndc.x + 1.0f) * 0.5f * 1080.0f, screen.x, 1e-2f);
  EXPECT_NEAR((1.0f - ndc.y) * 0.5f * 1920.0f, screen.y, 1e-2f);
  EXPECT_GT(ndc.z, -1.0f);
  EXPECT_LT(ndc.z, 1.0f);
  // The near plane maps to -1 and the far plane to +1.
  const engine::Mat4 projection = camera.ProjectionMatrix();
  const Vec4 nearClip = projection * Vec4(0, 0, camera.nearClipPlane, 1);
  const Vec4 farClip = projection * Vec4(0, 0, camera.farClipPlane, 1);
  EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
  EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-4f);
  // The view matrix puts the camera at the origin looking down +z.
  const Vec4 ahead =
      camera.ViewMatrix() * Vec4(Vec3(2, 6, -5) + camera.transform().forward() * 3.0f, 1);
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
  EXPECT_NEAR(ahead.z, 3.0f, 1e-4f);
}

TEST_F(Cameras, WorldPointsMapOntoTheFittedCanvas) {
  engine.input().SetScreenSize({1080, 1080});  // the canvas gets side bars
  Camera& camera = Make({0, 0, -10}, {0, 0, 0});
  const Vec2 centre = camera.WorldToReferencePoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 540.0f, 1e-2f);
  EXPECT_NEAR(centre.y, 960.0f, 1e-2f);
  const Vec2 behind = camera.WorldToReferencePoint({0, 0, -30});
  EXPECT_TRUE(behind.x < 0.0f && behind.y < 0.0f);
  EXPECT_EQ(camera.ScreenToReference({540, 0}), Vec2(540, 1920));
}

TEST_F(Cameras, MainIsTheActiveEnabledCameraTaggedMainCamera) {
  Make({0, 0, 0}, {0, 0, 0}, "Untagged");
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& main = Make({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::Main(), &main);
  EXPECT_EQ(Camera::MainOf(engine), &main);
  main.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  main.SetEnabled(true);
  main.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

// A window narrower than the shape the floor is composed for shows the same floor, shrunk
// about the centre exactly as the letterboxed canvas is: every point lands on the canvas where
// it lands at the composed shape, so the slots stay under their labels and nothing is cut.
TEST_F(Cameras, ANarrowerWindowThanTheComposedShapeKeepsEveryPointWhereTheCanvasHasIt) {
  Camera& camera = Make({0.0f, 9.0f, -7.0f}, {52.0f, 0.0f, 0.0f});
  camera.fieldOfView = 45.0f;
  camera.minAspect = 1080.0f / 1920.0f;
  const Vec3 points[] = {{0, 0, 0}, {3.0f, 0.0f, 2.0f}, {-3.2f, 0.0f, -1.5f}, {2.0f, 0.5f, 5.0f}};
  engine.input().SetScreenSize({1080, 1920});
  std::vector<Vec2> composed;
  for (const Vec3& p : points) composed.push_back(camera.WorldToReferencePoint(p));
  EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(), 45.0f);
  for (const Vec2 size : {Vec2{1080, 2400}, Vec2{720, 1600}, Vec2{600, 1400}}) {
    engine.input().SetScreenSize(size);
    EXPECT_GT(camera.VerticalFieldOfView(), 45.0f);
    for (std::size_t i = 0; i < composed.size(); ++i) {
      const Vec2 now = camera.WorldToReferencePoint(points[i]);
      EXPECT_NEAR(now.x, composed[i].x, 0.5f) << size.x << "x" << size.y << " point " << i;
      EXPECT_NEAR(now.y, composed[i].y, 0.5f) << size.x << "x" << size.y << " point " << i;
    }
  }
  engine.input().SetScreenSize({1600, 1920});  // wider: the composed view, pillarboxed
  EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(), 45.0f);
}

}  // namespace
}  // namespace kx::render
