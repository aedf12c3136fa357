#include "core/authored_curves.h"

namespace Kestrix::curves {

using kx::anim::Curve;

Curve Linear() { return Curve::Line(0.0f, 0.0f, 1.0f, 1.0f); }

Curve EaseInEaseOut() { return Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f); }

// With slope 0 leaving 0 and slope 2 arriving at 1 the Hermite segment is exactly t².
Curve EaseIn() { return Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}}); }

// Mirror of EaseIn: exactly 1 - (1 - t)².
Curve EaseOut() { return Curve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}); }

// A falling parabola onto 1, then three shrinking hops; every arc is a parabola with the same
// curvature, which the Hermite segments reproduce exactly from the keys' slopes.
Curve Bounce() {
  constexpr float d = 2.75f;
  return Curve({
      {0.0f, 0.0f, 0.0f, 0.0f},
      {1.0f / d, 1.0f, 5.5f, -2.75f},
      {1.5f / d, 0.75f, 0.0f, 0.0f},
      {2.0f / d, 1.0f, 2.75f, -1.375f},
      {2.25f / d, 0.9375f, 0.0f, 0.0f},
      {2.5f / d, 1.0f, 1.375f, -0.6875f},
      {2.625f / d, 0.984375f, 0.0f, 0.0f},
      {1.0f, 1.0f, 0.6875f, 0.0f},
  });
}

Curve Overshoot() {
  return Curve({
      {0.0f, 0.0f, 0.0f, 3.0f},
      {0.6f, 1.1f, 0.0f, 0.0f},
      {1.0f, 1.0f, 0.0f, 0.0f},
  });
}

Curve Ring() {
  return Curve({
      {0.0f, 0.0f, 0.0f, 0.0f},
      {0.3f, 1.25f, 0.0f, 0.0f},
      {0.5f, 0.85f, 0.0f, 0.0f},
      {0.7f, 1.08f, 0.0f, 0.0f},
      {0.85f, 0.96f, 0.0f, 0.0f},
      {1.0f, 1.0f, 0.0f, 0.0f},
  });
}

}  // namespace Kestrix::curves
