/// Bounds and frustums: axis-aligned boxes as centre and half extents, planes, and the six-plane
/// test that visibility runs for every renderer against every camera each frame.
#pragma once

#include "engine/math/Math.h"

#include <cmath>

namespace engine {

struct Bounds {
  vec3 center{0};
  vec3 extents{0};  // half sizes

  static Bounds fromMinMax(vec3 lo, vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  vec3 min() const { return center - extents; }
  vec3 max() const { return center + extents; }
  vec3 size() const { return extents * 2.f; }
  void encapsulate(vec3 p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  bool contains(vec3 p) const {
    vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  /// The box around this one carried through an affine matrix.
  Bounds transformed(const mat4& m) const {
    vec3 c = vec3(m * vec4(center, 1));
    glm::mat3 a(glm::abs(vec3(m[0])), glm::abs(vec3(m[1])), glm::abs(vec3(m[2])));
    return {c, a * extents};
  }
};

/// n·p + d = 0; the normal points to the inside of a frustum.
struct Plane {
  vec3 normal{0, 1, 0};
  float distance = 0;
  float signedDistance(vec3 p) const { return glm::dot(normal, p) + distance; }
};

/// Planes in the order left, right, bottom, top, near, far.
struct Frustum {
  Plane planes[6];

  /// From a view-projection matrix whose clip depth runs -1..+1.
  static Frustum fromMatrix(const mat4& m) {
    Frustum f;
    glm::mat4 t = glm::transpose(m);  // rows of m
    vec4 r[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (int i = 0; i < 6; ++i) {
      float len = glm::length(vec3(r[i]));
      if (len < 1e-20f) len = 1;
      f.planes[i] = {vec3(r[i]) / len, r[i].w / len};
    }
    return f;
  }
  /// True unless the box lies wholly outside one plane (conservative near the corners).
  bool intersects(const Bounds& b) const {
    for (const Plane& p : planes) {
      float r = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                std::fabs(p.normal.z) * b.extents.z;
      if (p.signedDistance(b.center) < -r) return false;
    }
    return true;
  }
};

struct Ray {
  vec3 origin{0};
  vec3 direction{0, 0, 1};
  vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
