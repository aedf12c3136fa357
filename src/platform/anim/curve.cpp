/*
 * Evaluates keyed curves by cubic Hermite interpolation. The constructor sorts the keys once and
 * freezes them behind a shared pointer; Evaluate relies on that order for its binary search.
 */
#include "platform/anim/curve.h"

#include <algorithm>

namespace kx::anim {

Curve::Curve(std::vector<CurveKey> keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  keys_ = std::make_shared<const std::vector<CurveKey>>(std::move(keys));
}

Curve Curve::Line(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope falls back to 0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

std::span<const CurveKey> Curve::keys() const {
  if (!keys_) return {};
  return *keys_;
}

float Curve::Evaluate(float time) const {
  const std::span<const CurveKey> k = keys();
  if (k.empty()) return 0.0f;
  if (time <= k.front().time) return k.front().value;
  if (time >= k.back().time) return k.back().value;

  // The first key later than `time`; the segment runs from the key before it.
  const auto next = std::upper_bound(k.begin(), k.end(), time,
                                     [](float t, const CurveKey& key) { return t < key.time; });
  // The two early returns above keep next off the first key and the end; without them one of these
  // reads could leave the array.
  const CurveKey& a = *(next - 1);
  const CurveKey& b = *next;
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;

  // For EaseInOut(0, 0, 2, 10) at time 0.5, s is 0.25, h01 is 0.15625 and the result is 1.5625.
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time; the Hermite basis works on the unit segment.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace kx::anim
