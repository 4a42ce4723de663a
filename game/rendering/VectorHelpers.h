/// VectorHelpers: the component-wise operations the wave formulas are written in, kept beside
/// the ocean so that the CPU height query and the shader read as the same arithmetic.
#pragma once

#include "engine/math/Math.h"

#include <cmath>

namespace shmup {

struct VectorHelpers {
  static engine::vec2 GetXY(engine::vec4 v) { return {v.x, v.y}; }
  static engine::vec2 GetZW(engine::vec4 v) { return {v.z, v.w}; }
  static engine::vec2 GetXZ(engine::vec3 v) { return {v.x, v.z}; }
  static engine::vec2 Mul(engine::vec2 a, engine::vec2 b) { return {a.x * b.x, a.y * b.y}; }
  static engine::vec4 Mul(engine::vec4 a, engine::vec4 b) { return a * b; }
  /// No guard against 0: a zero length cannot be stored through the ocean's setters.
  static engine::vec4 Div(engine::vec4 a, engine::vec4 b) { return a / b; }
  static engine::vec4 Sin(engine::vec4 v) {
    return {std::sin(v.x), std::sin(v.y), std::sin(v.z), std::sin(v.w)};
  }
  static engine::vec4 Pow(engine::vec4 v, engine::vec4 e) {
    return {std::pow(v.x, e.x), std::pow(v.y, e.y), std::pow(v.z, e.z), std::pow(v.w, e.w)};
  }
  static float Sum(engine::vec4 v) { return ((v.x + v.y) + v.z) + v.w; }
};

}  // namespace shmup
