// The seven easing shapes the animation helper starts with (the scene may replace them).
// Each runs over normalised time [0, 1], from 0 at 0 to 1 at 1.
#pragma once

#include "platform/anim/curve.h"

namespace Kestrix::curves {

kx::anim::Curve Linear();
// Smoothstep: 0 at 0, 1 at 1, flat at both ends. The default of every interpolation.
kx::anim::Curve EaseInEaseOut();
// Quadratic start from rest.
kx::anim::Curve EaseIn();
// Quadratic arrival at rest.
kx::anim::Curve EaseOut();
// Falls onto 1 and bounces three times, each bounce lower.
kx::anim::Curve Bounce();
// Rises past 1 to 1.1 and settles back.
kx::anim::Curve Overshoot();
// Swings above and below 1 with shrinking swings, landing on 1.
kx::anim::Curve Ring();

}  // namespace Kestrix::curves
