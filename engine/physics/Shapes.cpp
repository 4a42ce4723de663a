// Exact narrowphase: overlap with penetration between every pair of shape kinds, and ray casts.
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// Every overlap test ends in one of two forms: a distance between two closest points compared with
// the radii, or a separating-axis search once a box and a capsule's core segment, or two boxes,
// may interpenetrate. penetrate and raycast choose the kernel from the shape kinds, and penetrate
// turns the normal round where a kernel takes its shapes in the other order. Normals from
// penetrate point from b towards a. The kernels rely on orthonormal bases, which Shape::box and
// Shape::capsule build, so a transpose serves as the inverse. There is no shared state; results in
// an out parameter mean something only when the call reports a hit.
constexpr float kEps = 1e-12f;

bool spheres(vec3 ca, float ra, vec3 cb, float rb, Penetration& out) {
  vec3 d = ca - cb;
  float rs = ra + rb;
  float d2 = glm::dot(d, d);
  if (d2 >= rs * rs) return false;
  float dist = std::sqrt(d2);
  // concentric spheres have no preferred way out; up is as good as any and stays stable
  out.normal = dist > 1e-6f ? d / dist : vec3(0, 1, 0);
  out.depth = rs - dist;
  return true;
}

// Clamping the centre in the box's own axes gives the nearest box point. A remaining offset means
// the centre is outside and gives the direction out; no offset means it is inside, where that
// direction would be a division by zero.
bool sphereBox(vec3 c, float r, const Shape& box, Penetration& out) {
  vec3 local = glm::transpose(box.basis) * (c - box.center);
  const vec3& h = box.halfExtents;
  vec3 q = glm::clamp(local, -h, h);
  vec3 d = local - q;
  float d2 = glm::dot(d, d);
  if (d2 > kEps) {
    if (d2 >= r * r) return false;
    float dist = std::sqrt(d2);
    out.normal = box.basis * (d / dist);
    out.depth = r - dist;
    return true;
  }
  // centre inside the box: leave through the nearest face
  int axis = 0;
  // With half extents (1, 2, 3) and a local centre (0.8, 0, -1), the gaps are 0.2, 2 and 2, so x
  // wins. With radius 0.5 the depth is 0.7, which takes the centre to x = 1.5, just touching from
  // outside.
  float best = h.x - std::abs(local.x);
  for (int i = 1; i < 3; ++i) {
    float gap = h[i] - std::abs(local[i]);
    if (gap < best) best = gap, axis = i;
  }
  out.normal = box.basis[axis] * (local[axis] < 0 ? -1.f : 1.f);
  out.depth = best + r;
  return true;
}

// Separating-axis test over `axes`; the shapes' projections are given by the two callbacks.
template <class ProjA, class ProjB>
bool separatingAxes(const vec3* axes, int count, vec3 ca, vec3 cb, ProjA ra, ProjB rb,
                    Penetration& out) {
  float best = INFINITY;
  vec3 bestAxis{0, 1, 0};
  vec3 t = ca - cb;
  for (int i = 0; i < count; ++i) {
    vec3 l = axes[i];
    float len2 = glm::dot(l, l);
    if (len2 < 1e-8f) continue;  // parallel edges give no axis of their own
    l /= std::sqrt(len2);
    float dist = glm::dot(t, l);
    float overlap = ra(l) + rb(l) - std::abs(dist);
    // One axis with a gap proves the shapes apart. By then out.depth may already hold an earlier
    // axis's value, so it must not be read after a false return.
    if (overlap <= 0) return false;
    // edge axes win only when clearly shallower: face normals give steadier push-outs
    float score = i < 6 ? overlap : overlap * 1.05f;
    // The biased score only picks the axis; the depth keeps the true overlap. A face overlap of
    // 0.100 beats an edge overlap of 0.097, which scores 0.10185.
    if (score < best) {
      best = score;
      // t runs from b to a, so a negative projection means the axis points the wrong way for
      // pushing a out.
      bestAxis = dist < 0 ? -l : l;
      out.depth = overlap;
    }
  }
  out.normal = bestAxis;
  return true;
}

// Half the length of the box's projection on l, which must be a unit vector. The absolute values
// pick the corner reaching furthest: half extents of 1 along a face diagonal give about 1.414.
float boxRadius(const Shape& b, vec3 l) {
  return b.halfExtents.x * std::abs(glm::dot(b.basis[0], l)) +
         b.halfExtents.y * std::abs(glm::dot(b.basis[1], l)) +
         b.halfExtents.z * std::abs(glm::dot(b.basis[2], l));
}

bool boxBox(const Shape& a, const Shape& b, Penetration& out) {
  vec3 axes[15];
  // The six face normals must come first, because separatingAxes favours indices below 6.
  for (int i = 0; i < 3; ++i) axes[i] = a.basis[i], axes[3 + i] = b.basis[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) axes[6 + 3 * i + j] = glm::cross(a.basis[i], b.basis[j]);
  return separatingAxes(
      axes, 15, a.center, b.center, [&](vec3 l) { return boxRadius(a, l); },
      [&](vec3 l) { return boxRadius(b, l); }, out);
}

// Finds the segment point nearest the box and treats it as a sphere centre. Only when the segment
// reaches the box, leaving no usable direction, does it fall back to separating axes.
bool capsuleBox(const Shape& cap, const Shape& box, Penetration& out) {
  vec3 p = cap.segmentA(), q = cap.segmentB();
  auto dist2 = [&](float t) {
    vec3 s = p + (q - p) * t;
    vec3 d = s - closestPointOnBox(s, box);
    return glm::dot(d, d);
  };
  // the distance from a segment point to a convex box is convex along the segment
  float lo = 0, hi = 1;
  // Each pass keeps two thirds of the interval, so the width limit is reached after about 35
  // passes. On a tie lo moves and m2 stays in range, so a stretch of zero distance inside the box
  // is not lost.
  for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
    float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (dist2(m1) < dist2(m2))
      hi = m2;
    else
      lo = m1;
  }
  float t = (lo + hi) * 0.5f;
  vec3 s = p + (q - p) * t;
  vec3 c = closestPointOnBox(s, box);
  vec3 d = s - c;
  float d2 = glm::dot(d, d);
  if (d2 > 1e-10f) {
    if (d2 >= cap.radius * cap.radius) return false;
    float dist = std::sqrt(d2);
    out.normal = d / dist;
    out.depth = cap.radius - dist;
    return true;
  }
  // the segment itself enters the box
  vec3 u = cap.basis[1];
  float hs = cap.halfExtents.y;
  // The box's face normals and the cross products with its edges are enough for a segment against
  // a box. All six sit below index 6, so none gets the edge penalty. Adding the radius to the
  // segment's projection makes the depth clear the whole capsule, not just its core.
  vec3 axes[6] = {box.basis[0],
                  box.basis[1],
                  box.basis[2],
                  glm::cross(u, box.basis[0]),
                  glm::cross(u, box.basis[1]),
                  glm::cross(u, box.basis[2])};
  return separatingAxes(
      axes, 6, cap.center, box.center,
      [&](vec3 l) { return hs * std::abs(glm::dot(u, l)) + cap.radius; },
      [&](vec3 l) { return boxRadius(box, l); }, out);
}

bool flipped(bool hit, Penetration& out) {
  if (hit) out.normal = -out.normal;
  return hit;
}

// Solves the quadratic for a unit d, which is why it has no leading coefficient. A sphere of
// radius 2 centred 10 ahead gives b = -10, cc = 96, disc = 4 and t = 8.
float raySphere(vec3 c, float r, vec3 o, vec3 d, float maxDistance, vec3& normal) {
  vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc <= 0) return -1;  // starts inside
  if (b > 0) return -1;    // outside and heading away
  float disc = b * b - cc;
  if (disc < 0) return -1;
  float t = std::max(0.f, -b - std::sqrt(disc));
  if (t > maxDistance) return -1;
  normal = glm::normalize(o + d * t - c);
  return t;
}

// Intersects the ray with the three pairs of faces in box space, where distances are unchanged.
// With half extents 1, a ray from (-5, 0, 0) along +x enters at 4 and leaves at 6, so it returns 4
// with normal -x.
float rayBox(const Shape& s, vec3 o, vec3 d, float maxDistance, vec3& normal) {
  glm::mat3 bt = glm::transpose(s.basis);
  vec3 lo = bt * (o - s.center), ld = bt * d;
  const vec3& h = s.halfExtents;
  if (std::abs(lo.x) < h.x && std::abs(lo.y) < h.y && std::abs(lo.z) < h.z) return -1;
  float tmin = 0, tmax = maxDistance;
  int axis = -1;
  float sign = 1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to a pair of faces either lies between them throughout or misses; dividing by
    // its direction here would overflow.
    if (std::abs(ld[i]) < 1e-12f) {
      if (std::abs(lo[i]) > h[i]) return -1;
      continue;
    }
    float inv = 1.f / ld[i];
    float t1 = (-h[i] - lo[i]) * inv, t2 = (h[i] - lo[i]) * inv;
    float sgn = -1;  // entering through the -h face
    if (t1 > t2) std::swap(t1, t2), sgn = 1;
    // The last pair entered is where the ray meets the box, so its face gives the normal. Since
    // tmax starts at maxDistance, a box beyond reach fails the same test as a missed one.
    if (t1 > tmin) tmin = t1, axis = i, sign = sgn;
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return -1;
  }
  // No axis is recorded when no entry lies beyond zero, as with a start on a face, so the reversed
  // ray direction stands in.
  normal = axis >= 0 ? s.basis[axis] * sign : -d;
  return tmin;
}

// Takes the nearest hit among the two end spheres and the cylinder between them. The inside test
// covers the whole capsule first, since a start within the cylinder but outside both spheres could
// otherwise hit an end sphere from within.
float rayCapsule(const Shape& s, vec3 o, vec3 d, float maxDistance, vec3& normal) {
  vec3 a = s.segmentA(), b = s.segmentB();
  float r = s.radius;
  vec3 q = closestPointOnSegment(o, a, b);
  if (glm::dot(o - q, o - q) < r * r) return -1;
  float best = -1;
  vec3 n;
  auto take = [&](float t, vec3 nn) {
    if (t >= 0 && (best < 0 || t < best)) best = t, normal = nn;
  };
  float t = raySphere(a, r, o, d, maxDistance, n);
  take(t, n);
  t = raySphere(b, r, o, d, maxDistance, n);
  take(t, n);
  float len = 2 * s.halfExtents.y;
  if (len > 1e-9f) {
    vec3 u = s.basis[1];
    vec3 m = o - a;
    float md = glm::dot(m, u), nd = glm::dot(d, u);
    // Removing the part along the axis leaves a ray against a circle. dp is generally shorter than
    // a unit vector, so qa must stay in the quadratic. When it is almost zero the ray runs along
    // the axis and only the ends can be hit.
    vec3 mp = m - u * md, dp = d - u * nd;
    float qa = glm::dot(dp, dp), qb = glm::dot(mp, dp), qc = glm::dot(mp, mp) - r * r;
    float disc = qb * qb - qa * qc;
    if (qa > 1e-12f && disc >= 0) {
      float tc = (-qb - std::sqrt(disc)) / qa;
      float along = md + tc * nd;
      // The cylinder is infinite in the equation, so hits beyond the segment are dropped and left
      // to the end spheres. For ends (0, 0, 0) and (0, 4, 0) with radius 1, a ray from (-5, 2, 0)
      // along +x gives tc = 4 and along = 2, which counts.
      if (tc >= 0 && tc <= maxDistance && along >= 0 && along <= len)
        take(tc, glm::normalize(mp + dp * tc));
    }
  }
  return best;
}

}  // namespace

Shape Shape::box(vec3 center, vec3 halfExtents, quat rotation) {
  Shape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  // Clamping to -h..h needs non-negative extents, whatever sign the caller's scale had.
  s.halfExtents = glm::abs(halfExtents);
  s.basis = glm::mat3_cast(glm::normalize(rotation));
  s.radius = 0;
  return s;
}

// Equal ends keep the identity basis and a zero half length, so the capsule behaves as a sphere.
Shape Shape::capsule(vec3 a, vec3 b, float radius) {
  Shape s;
  s.kind = ShapeKind::Capsule;
  s.center = (a + b) * 0.5f;
  s.radius = radius;
  vec3 axis = b - a;
  float len = glm::length(axis);
  s.halfExtents = vec3(radius, len * 0.5f, radius);
  if (len > 1e-9f) {
    // any orthonormal frame whose second column runs along the segment
    vec3 u = axis / len;
    // The helper axis must not be nearly parallel to u, or the cross product would vanish; a
    // segment along x therefore uses z.
    vec3 t = std::abs(u.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 0, 1);
    vec3 x = glm::normalize(glm::cross(u, t));
    s.basis = glm::mat3(x, u, glm::cross(x, u));
  }
  return s;
}

Aabb Shape::bounds() const {
  switch (kind) {
    case ShapeKind::Sphere:
      return {center - vec3(radius), center + vec3(radius)};
    case ShapeKind::Box: {
      // Sums how far each rotated half axis reaches along the world axes, giving the tightest box
      // that encloses it.
      vec3 e = glm::abs(basis[0]) * halfExtents.x + glm::abs(basis[1]) * halfExtents.y +
               glm::abs(basis[2]) * halfExtents.z;
      return {center - e, center + e};
    }
    case ShapeKind::Capsule: {
      vec3 a = segmentA(), b = segmentB();
      return {glm::min(a, b) - vec3(radius), glm::max(a, b) + vec3(radius)};
    }
  }
  return {};
}

// Points on the surface count as inside a box but not inside a sphere or capsule.
bool Shape::contains(vec3 p) const {
  switch (kind) {
    case ShapeKind::Sphere:
      return glm::dot(p - center, p - center) < radius * radius;
    case ShapeKind::Box: {
      vec3 l = glm::transpose(basis) * (p - center);
      return std::abs(l.x) <= halfExtents.x && std::abs(l.y) <= halfExtents.y &&
             std::abs(l.z) <= halfExtents.z;
    }
    case ShapeKind::Capsule: {
      vec3 q = closestPointOnSegment(p, segmentA(), segmentB());
      return glm::dot(p - q, p - q) < radius * radius;
    }
  }
  return false;
}

vec3 closestPointOnSegment(vec3 p, vec3 a, vec3 b) {
  vec3 ab = b - a;
  float l2 = glm::dot(ab, ab);
  if (l2 < kEps) return a;
  float t = std::clamp(glm::dot(p - a, ab) / l2, 0.f, 1.f);
  return a + ab * t;
}

// Solves for the infinite lines, clamps s, derives t from it, and solves s again if t had to be
// clamped. The early branches keep zero-length segments out of the divisions.
void closestSegmentParams(vec3 p1, vec3 q1, vec3 p2, vec3 q2, float& s, float& t) {
  vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  if (a <= kEps && e <= kEps) {
    s = t = 0;
    return;
  }
  if (a <= kEps) {
    s = 0;
    t = std::clamp(f / e, 0.f, 1.f);
    return;
  }
  float c = glm::dot(d1, r);
  if (e <= kEps) {
    t = 0;
    s = std::clamp(-c / a, 0.f, 1.f);
    return;
  }
  float b = glm::dot(d1, d2);
  float denom = a * e - b * b;
  // Parallel segments have no single answer, so s starts at 0 and the clamping of t corrects it.
  // For (0,0,0)-(4,0,0) and (3,1,0)-(7,1,0), t comes out at -0.75, is clamped to 0, and s becomes
  // 0.75, the point (3,0,0).
  s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
  t = (b * s + f) / e;
  if (t < 0) {
    t = 0;
    s = std::clamp(-c / a, 0.f, 1.f);
  } else if (t > 1) {
    t = 1;
    s = std::clamp((b - c) / a, 0.f, 1.f);
  }
}

// A point inside the box comes back unchanged up to rounding, which is how capsuleBox sees its
// segment enter.
vec3 closestPointOnBox(vec3 p, const Shape& box) {
  vec3 local = glm::transpose(box.basis) * (p - box.center);
  return box.center + box.basis * glm::clamp(local, -box.halfExtents, box.halfExtents);
}

bool penetrate(const Shape& a, const Shape& b, Penetration& out) {
  using K = ShapeKind;
  switch (a.kind) {
    case K::Sphere:
      switch (b.kind) {
        case K::Sphere:
          return spheres(a.center, a.radius, b.center, b.radius, out);
        case K::Box:
          return sphereBox(a.center, a.radius, b, out);
        case K::Capsule: {
          vec3 q = closestPointOnSegment(a.center, b.segmentA(), b.segmentB());
          return spheres(a.center, a.radius, q, b.radius, out);
        }
      }
      break;
    case K::Box:
      switch (b.kind) {
        case K::Sphere:
          // sphereBox answers for the sphere being moved, but here the box is a, so the normal has
          // to be reversed.
          return flipped(sphereBox(b.center, b.radius, a, out), out);
        case K::Box:
          return boxBox(a, b, out);
        case K::Capsule:
          return flipped(capsuleBox(b, a, out), out);
      }
      break;
    case K::Capsule:
      switch (b.kind) {
        case K::Sphere: {
          vec3 q = closestPointOnSegment(b.center, a.segmentA(), a.segmentB());
          return spheres(q, a.radius, b.center, b.radius, out);
        }
        case K::Box:
          return capsuleBox(a, b, out);
        case K::Capsule: {
          vec3 p1 = a.segmentA(), q1 = a.segmentB(), p2 = b.segmentA(), q2 = b.segmentB();
          float s, t;
          closestSegmentParams(p1, q1, p2, q2, s, t);
          return spheres(p1 + (q1 - p1) * s, a.radius, p2 + (q2 - p2) * t, b.radius, out);
        }
      }
      break;
  }
  return false;
}

// A result of 0 is a hit, so callers must test for a negative value. normal is left untouched on a
// miss.
float raycast(const Shape& s, vec3 origin, vec3 dir, float maxDistance, vec3& normal) {
  switch (s.kind) {
    case ShapeKind::Sphere:
      return raySphere(s.center, s.radius, origin, dir, maxDistance, normal);
    case ShapeKind::Box:
      return rayBox(s, origin, dir, maxDistance, normal);
    case ShapeKind::Capsule:
      return rayCapsule(s, origin, dir, maxDistance, normal);
  }
  return -1;
}

}  // namespace engine::physics
