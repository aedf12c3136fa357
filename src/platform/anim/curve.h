// Curve: an authored easing shape, keyed values joined by cubic Hermite segments.
//
// Each key holds a time, a value and the slopes (value per unit of time) with which the curve
// arrives at the key (inTangent) and leaves it (outTangent). Between two keys the curve is the
// cubic that meets both values with the leaving slope of the first key and the arriving slope
// of the second; before the first key and after the last it holds their values (it clamps).
//
// A Curve is immutable once built and shares its keys between copies, so handing one to a
// routine by value costs a reference count, not a copy of the keys.
#pragma once

#include <memory>
#include <span>
#include <vector>

namespace kx::anim {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at this key, value per unit of time
  float outTangent = 0.0f;  // slope leaving this key, value per unit of time
};

class Curve {
 public:
  // A curve without keys evaluates to 0 everywhere.
  Curve() = default;
  // Keys may come in any order; they are sorted by time (keys with equal times keep their
  // order, which makes a jump at that time).
  explicit Curve(std::vector<CurveKey> keys);
  Curve(std::initializer_list<CurveKey> keys) : Curve(std::vector<CurveKey>(keys)) {}

  // A straight line through (t0, v0) and (t1, v1).
  static Curve Line(float t0, float v0, float t1, float v1);
  // Flat at both ends: from (t0, v0) to (t1, v1) with zero slopes (a smoothstep).
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  std::span<const CurveKey> keys() const;
  bool empty() const { return keys().empty(); }

 private:
  std::shared_ptr<const std::vector<CurveKey>> keys_;
};

}  // namespace kx::anim
