// Camera: a perspective camera placed on a scene object, and the screen/world mappings the
// game and the tap router need.
//
// The camera sits at its object's world position and looks along the object's forward axis
// (+Z of its rotation), with +X to the right of the picture and +Y up. Scale is ignored.
//
// Spaces:
//   view space    x right, y up, z forward (positive in front of the camera);
//   clip space    OpenGL's: after the divide x, y, z in -1..1, z = -1 at the near plane;
//   screen points window pixels, origin top left, y down (as input delivers taps);
//   reference     canvas units of the UI, origin bottom left, y up (see screen_fit.h).
// The aspect ratio is the window's (engine input's screen size), read on each call.
//
// Camera::Main() is the camera on the first active object tagged "MainCamera" in the current
// engine, or nullptr; look it up when needed rather than keeping it (scenes reload).
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/screen_fit.h"

namespace kx::render {

// A half-line: origin and a unit direction.
struct Ray {
  engine::Vec3 origin{0.0f};
  engine::Vec3 direction{0.0f, 0.0f, 1.0f};

  engine::Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public engine::Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;     // vertical, degrees; kept within 1..179 when used
  float nearClipPlane = 0.3f;    // units in front of the camera
  float farClipPlane = 1000.0f;  // units in front of the camera
  // The narrowest shape (width over height) the picture is composed for; 0: none. In a
  // narrower window the vertical view widens so everything seen across at this shape stays in
  // view, shrunk about the centre as a canvas fitted to the width is.
  float minAspect = 0.0f;

  static Camera* Main();
  // The main camera of a given engine (tests with several engines).
  static Camera* MainOf(const engine::Engine& engine);

  // Width over height of the window; 1 when the window size is not known.
  float aspect() const;
  // The vertical field of view used, degrees: fieldOfView, widened below minAspect.
  float VerticalFieldOfView() const;
  engine::Vec2 screenSize() const;

  engine::Mat4 ViewMatrix() const;        // world to view space
  engine::Mat4 ProjectionMatrix() const;  // view to clip space
  engine::Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // The ray from the near plane through a screen point into the scene.
  Ray ScreenPointToRay(engine::Vec2 screenPoint) const;
  // x, y: the screen point (pixels, top left origin) where a world point is seen; z: its
  // depth in front of the camera in units (negative behind it, where x, y mean nothing).
  engine::Vec3 WorldToScreenPoint(const engine::Vec3& world) const;
  // Where a world point is seen on the UI canvas, in reference units (for popups over the
  // floor). Points behind the camera give a point off the canvas.
  engine::Vec2 WorldToReferencePoint(const engine::Vec3& world,
                                     engine::Vec2 reference = kReferenceResolution) const;
  // A screen point in reference units of the canvas fitted to this camera's window.
  engine::Vec2 ScreenToReference(engine::Vec2 screenPoint,
                                 engine::Vec2 reference = kReferenceResolution) const;
};

}  // namespace kx::render
