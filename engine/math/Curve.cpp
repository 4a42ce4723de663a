// Curve evaluation: linear between keys written as pairs, Hermite where tangents are given.
#include "engine/math/Curve.h"

#include <cstddef>

namespace engine {

// Finds a curve's value at a time by holding the end values outside the keys, scanning forward for
// the pair around t, and blending that pair by a straight line or a cubic. The scan relies on keys
// sorted by time.
float Curve::evaluate(float t) const {
  if (keys.empty()) return 0.f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  std::size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const CurveKey& a = keys[i - 1];
  const CurveKey& b = keys[i];
  float span = b.time - a.time;
  if (span <= 0.f) return b.value;
  float u = (t - a.time) / span;
  // One non-linear key is enough to make the segment a cubic.
  if (a.linear && b.linear) return a.value + (b.value - a.value) * u;
  float u2 = u * u, u3 = u2 * u;
  float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  // Tangents are slopes per unit of time while u runs from 0 to 1, hence the factor `span`.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  Curve c;
  c.keys = {{t0, v0, 0, 0, true}, {t1, v1, 0, 0, true}};
  return c;
}

}  // namespace engine
