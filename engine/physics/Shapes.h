/// Shapes: the collision world's volumes placed in world space (sphere, oriented box, capsule)
/// and the exact tests between them: overlap with penetration depth, ray casts, bounds.
/// Plain functions on plain data, shared by the collision kernel and its queries.
#pragma once

#include "engine/math/Math.h"

#include <glm/mat3x3.hpp>

#include <cstdint>

namespace engine::physics {

enum class ShapeKind : uint8_t { Sphere, Box, Capsule };

struct Aabb {
  vec3 min{0};
  vec3 max{0};
  bool overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
  }
};

/// A shape in world space. A capsule is the set of points within `radius` of the segment
/// center ± basis[1] * halfExtents.y; a box's axes are the columns of `basis`.
struct Shape {
  ShapeKind kind = ShapeKind::Sphere;
  vec3 center{0};
  float radius = 0.5f;
  vec3 halfExtents{0.5f};
  glm::mat3 basis{1.f};

  static Shape sphere(vec3 center, float radius) {
    Shape s;
    s.center = center;
    s.radius = radius;
    s.halfExtents = vec3(radius);
    return s;
  }
  static Shape box(vec3 center, vec3 halfExtents, quat rotation);
  /// Between the centres of its two end caps.
  static Shape capsule(vec3 a, vec3 b, float radius);

  Aabb bounds() const;
  /// The capsule's segment ends (for a sphere, both are the centre).
  vec3 segmentA() const { return center - basis[1] * halfExtents.y; }
  vec3 segmentB() const { return center + basis[1] * halfExtents.y; }
  bool contains(vec3 p) const;
};

/// How to separate two overlapping shapes: moving `a` by normal * depth leaves them touching.
struct Penetration {
  vec3 normal{0, 1, 0};
  float depth = 0;
};

/// True when the shapes overlap by more than touching; fills how deep and along which axis.
bool penetrate(const Shape& a, const Shape& b, Penetration& out);
inline bool overlaps(const Shape& a, const Shape& b) {
  Penetration p;
  return penetrate(a, b, p);
}

/// Distance along the unit direction `dir` to the first entry into `s`, no further than
/// `maxDistance`; -1 when the ray misses it or starts inside it (a cast never hits the volume
/// it starts in, so a ship's own volume does not stop its beam).
float raycast(const Shape& s, vec3 origin, vec3 dir, float maxDistance, vec3& normal);

// helpers the narrowphase is built from; exposed for the tests
vec3 closestPointOnSegment(vec3 p, vec3 a, vec3 b);
/// Closest points of segments p1-q1 and p2-q2, as parameters s and t in [0, 1].
void closestSegmentParams(vec3 p1, vec3 q1, vec3 p2, vec3 q2, float& s, float& t);
vec3 closestPointOnBox(vec3 p, const Shape& box);

}  // namespace engine::physics
