/*
 * Turns a camera's transform and lens fields into view and projection matrices, and maps points
 * between the world, the screen and a reference canvas. The projection, the picking ray and the
 * point mapping share VerticalFieldOfView and aspect, so a change to the lens maths in one must be
 * matched in the others. Nothing is cached here: each call reads the transform and screen size
 * again.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace kx::render {
namespace {

constexpr float kOffCanvas = -1.0e6f;

// Keeps the half angle between 0.5 and 89.5 degrees, where its tangent is positive and finite;
// WorldToScreenPoint divides by it.
float ClampedFov(float degrees) { return std::clamp(degrees, 1.0f, 179.0f); }

}  // namespace

Camera* Camera::Main() {
  const engine::Engine* current = engine::Engine::Current();
  return current ? MainOf(*current) : nullptr;
}

Camera* Camera::MainOf(const engine::Engine& engine) {
  engine::GameObject* tagged = engine.FindWithTag(kMainCameraTag);
  if (!tagged) return nullptr;
  Camera* camera = tagged->GetComponent<Camera>();
  return camera && camera->enabled() ? camera : nullptr;
}

engine::Vec2 Camera::screenSize() const { return engine().input().ScreenSize(); }

float Camera::aspect() const {
  const engine::Vec2 size = screenSize();
  // An empty screen counts as square, so code dividing by the aspect never meets zero.
  return size.x > 0.0f && size.y > 0.0f ? size.x / size.y : 1.0f;
}

engine::Mat4 Camera::ViewMatrix() const {
  // The conjugate inverts a rotation only at unit length, hence the normalize first.
  const engine::Quat inverseRotation = glm::conjugate(glm::normalize(transform().rotation()));
  return glm::mat4_cast(inverseRotation) *
         glm::translate(engine::Mat4(1.0f), -transform().position());
}

float Camera::VerticalFieldOfView() const {
  const float fov = ClampedFov(fieldOfView);
  const float shape = aspect();
  if (minAspect <= 0.0f || shape >= minAspect) return fov;
  // Narrower than composed for: widen the vertical view so the width seen stays the same.
  const float tanHalf = std::tan(glm::radians(fov) * 0.5f) * minAspect / shape;
  // With a field of view of 90, minAspect 1.5 and aspect 0.75, tanHalf is 1 * 1.5 / 0.75 = 2,
  // giving about 126.9 degrees; the half width stays 2 * 0.75 = 1.5.
  return ClampedFov(glm::degrees(2.0f * std::atan(tanHalf)));
}

engine::Mat4 Camera::ProjectionMatrix() const {
  // Left-handed: view space looks down +z, as the camera's forward axis does.
  return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView()), aspect(), nearClipPlane,
                               farClipPlane);
}

Ray Camera::ScreenPointToRay(engine::Vec2 screenPoint) const {
  const engine::Vec2 size = screenSize();
  const float width = size.x > 0.0f ? size.x : 1.0f;
  const float height = size.y > 0.0f ? size.y : 1.0f;
  const float ndcX = 2.0f * screenPoint.x / width - 1.0f;
  const float ndcY = 1.0f - 2.0f * screenPoint.y / height;  // screen y runs down
  const float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
  const engine::Vec3 viewDirection(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f);
  const engine::Quat rotation = glm::normalize(transform().rotation());
  Ray ray;
  // viewDirection still has z = 1 here, so scaling it by nearClipPlane lands exactly on the near
  // plane; a normalized one would fall short off-centre.
  ray.origin = transform().position() + rotation * (viewDirection * nearClipPlane);
  ray.direction = glm::normalize(rotation * viewDirection);
  return ray;
}

engine::Vec3 Camera::WorldToScreenPoint(const engine::Vec3& world) const {
  const engine::Quat inverseRotation = glm::conjugate(glm::normalize(transform().rotation()));
  const engine::Vec3 view = inverseRotation * (world - transform().position());
  const float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
  // A point in the camera's own plane has no image; nudge it so the answer stays finite.
  const float depth = std::abs(view.z) < 1e-6f ? std::copysign(1e-6f, view.z) : view.z;
  const float ndcX = view.x / (depth * tanHalf * aspect());
  const float ndcY = view.y / (depth * tanHalf);
  const engine::Vec2 size = screenSize();
  // z is the signed view depth before the nudge. Behind the camera x and y come out mirrored, so
  // callers must check z first.
  return {(ndcX + 1.0f) * 0.5f * size.x, (1.0f - ndcY) * 0.5f * size.y, view.z};
}

engine::Vec2 Camera::WorldToReferencePoint(const engine::Vec3& world,
                                           engine::Vec2 reference) const {
  const engine::Vec3 screen = WorldToScreenPoint(world);
  // Without this, a point behind the camera could land mirrored inside the canvas.
  if (screen.z <= 0.0f) return {kOffCanvas, kOffCanvas};
  return ScreenToReference({screen.x, screen.y}, reference);
}

engine::Vec2 Camera::ScreenToReference(engine::Vec2 screenPoint, engine::Vec2 reference) const {
  return ScreenFit::Of(screenSize(), reference).ScreenToReference(screenPoint);
}

}  // namespace kx::render
