/// Curve: a value over time given by keys, as content files write it: [[t, v], ...] or
/// [[t, v, inTangent, outTangent], ...]. Between keys it interpolates with Hermite tangents
/// (zero tangents when not given: a smooth step), and holds the end values outside.
#pragma once

#include <vector>

namespace engine {

struct CurveKey {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
  bool linear = true;  // written as [t, v]: straight lines between such keys
};

struct Curve {
  std::vector<CurveKey> keys;  // sorted by time

  float evaluate(float t) const;
  float duration() const { return keys.empty() ? 0.f : keys.back().time; }
  static Curve linear(float t0, float v0, float t1, float v1);
  static Curve constant(float v) { return linear(0, v, 1, v); }
};

}  // namespace engine
