// Exact overlap, push-out direction and ray casts for every pair of shape kinds.
#include "engine/physics/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace engine::physics;

namespace {

// Shape::box takes half extents, so 0.5 makes a cube of side 1. The default quaternion, with w
// first, is no rotation.
Shape unitBox(vec3 c, quat r = quat(1, 0, 0, 0)) { return Shape::box(c, vec3(0.5f), r); }
// The two points are the ends of the inner segment. The radius comes on top, so this capsule is
// 1.5 tall and 0.5 wide.
Shape upright(vec3 c) { return Shape::capsule(c - vec3(0, 0.5f, 0), c + vec3(0, 0.5f, 0), 0.25f); }

}  // namespace

TEST(Shapes, OverlapOfEveryKindPair) {
  // Turned by 45 degrees, the box's corner lies at 0.707 on the x axis. A sphere of radius 0.55 at
  // 1.3 is 0.593 away from it and misses, while one at 1.2 is 0.493 away and hits. A test against
  // the box's enclosing bounds would get other rows wrong, such as the sphere near the corner:
  // 0.566 away with radius 0.5.
  quat tilted = angleAxis(45, vec3(0, 0, 1));
  struct Case {
    const char* what;
    Shape a, b;
    bool overlap;
  };
  Case cases[] = {
      {"spheres apart", Shape::sphere({0, 0, 0}, 0.5f), Shape::sphere({1.01f, 0, 0}, 0.5f), false},
      {"spheres touching do not count", Shape::sphere({0, 0, 0}, 0.5f),
       Shape::sphere({1, 0, 0}, 0.5f), false},
      {"spheres overlapping", Shape::sphere({0, 0, 0}, 0.5f), Shape::sphere({0.9f, 0, 0}, 0.5f),
       true},
      {"sphere near box corner, outside", Shape::sphere({0.9f, 0.9f, 0}, 0.5f), unitBox({0, 0, 0}),
       false},
      {"sphere on box face", Shape::sphere({0.9f, 0, 0}, 0.5f), unitBox({0, 0, 0}), true},
      {"sphere inside box", Shape::sphere({0.1f, 0, 0}, 0.1f), unitBox({0, 0, 0}), true},
      // a 45 degree box reaches sqrt(0.5) along x
      {"sphere beyond a rotated box's corner", Shape::sphere({1.3f, 0, 0}, 0.55f),
       unitBox({0, 0, 0}, tilted), false},
      {"sphere at a rotated box's corner", Shape::sphere({1.2f, 0, 0}, 0.55f),
       unitBox({0, 0, 0}, tilted), true},
      {"sphere beside capsule", Shape::sphere({0.74f, 0.4f, 0}, 0.5f), upright({0, 0, 0}), true},
      {"sphere above capsule", Shape::sphere({0, 1.3f, 0}, 0.5f), upright({0, 0, 0}), false},
      {"boxes apart", unitBox({0, 0, 0}), unitBox({1.1f, 0, 0}), false},
      {"boxes overlapping", unitBox({0, 0, 0}), unitBox({0.9f, 0.2f, 0}), true},
      {"rotated box reaching in", unitBox({0, 0, 0}), unitBox({1.15f, 0, 0}, tilted), true},
      {"rotated box just outside", unitBox({0, 0, 0}), unitBox({1.25f, 0, 0}, tilted), false},
      {"capsules crossing", upright({0, 0, 0}), Shape::capsule({-1, 0, 0.3f}, {1, 0, 0.3f}, 0.25f),
       true},
      {"capsules parallel apart", upright({0, 0, 0}), upright({0.6f, 0, 0}), false},
      {"capsule end in box", upright({0, 1, 0}), unitBox({0, 0, 0}), true},
      {"capsule beside box", upright({0.8f, 0, 0}), unitBox({0, 0, 0}), false},
      {"capsule through box", Shape::capsule({-2, 0, 0}, {2, 0, 0}, 0.1f), unitBox({0, 0, 0}),
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overlaps(c.a, c.b), c.overlap) << c.what;
    // The answer must not depend on the argument order, also where the two kinds differ and one
    // order may be handled by way of the other.
    EXPECT_EQ(overlaps(c.b, c.a), c.overlap) << c.what << " (swapped)";
  }
}

TEST(Shapes, PenetrationMovesTheFirstShapeOut) {
  // moving a by normal * depth must leave the two just touching, for each kind
  Shape wall = Shape::box({0, 0, 0}, vec3(0.5f, 5, 5), quat(1, 0, 0, 0));
  // The last mover has its centre inside the wall, where there is no outward direction from the
  // nearest surface point to the centre. The nearest face, 0.3 away, gives the normal, and the
  // depth is 0.3 + 0.5 = 0.8.
  Shape movers[] = {Shape::sphere({0.7f, 0.3f, 0}, 0.5f), unitBox({0.8f, 1, 0}),
                    Shape::capsule({0.6f, 0, 0}, {0.6f, 1, 0}, 0.3f),
                    Shape::sphere({0.2f, 0, 0}, 0.5f)};  // centre inside the wall
  for (Shape m : movers) {
    Penetration p;
    ASSERT_TRUE(penetrate(m, wall, p));
    EXPECT_NEAR(p.normal.x, 1, 1e-4f);
    EXPECT_GT(p.depth, 0);
    // Moving center has to carry the whole shape, the capsule's segment included. The extra 1e-4
    // clears rounding, since mere touching does not count as overlap.
    m.center += p.normal * (p.depth + 1e-4f);
    EXPECT_FALSE(overlaps(m, wall));
    // Going back 2e-3 must bring the overlap back, so a depth that is too large by more than about
    // that fails here.
    m.center -= p.normal * 2e-3f;
    EXPECT_TRUE(overlaps(m, wall)) << "pushed too far";
  }
  // and the other way round the normal flips
  Penetration p;
  // The normal is the way out for the first argument. With the wall first it points to -x, away
  // from the sphere.
  ASSERT_TRUE(penetrate(wall, Shape::sphere({0.7f, 0, 0}, 0.5f), p));
  EXPECT_NEAR(p.normal.x, -1, 1e-4f);
}

TEST(Shapes, RayCastsHitTheNearSurface) {
  vec3 n;
  struct Case {
    const char* what;
    Shape s;
    // Distances run from the origin at z = -5 to the near surface: the capsule's side gives 5 -
    // 0.25 = 4.75, the lying one 5 - 1 - 0.5 = 3.5. A shape that holds the origin counts as no
    // hit.
    float distance;  // -1: no hit
    vec3 normal;
  };
  // every ray starts at (0, 0, -5) and runs along +z, at most 10
  Case cases[] = {
      {"sphere", Shape::sphere({0, 0, 0}, 1), 4, {0, 0, -1}},
      {"box", unitBox({0, 0, 0}), 4.5f, {0, 0, -1}},
      {"rotated box", unitBox({0, 0, 0}, angleAxis(90, vec3(1, 0, 0))), 4.5f, {0, 0, -1}},
      {"capsule side", upright({0, 0, 0}), 4.75f, {0, 0, -1}},
      {"capsule lying along the ray",
       Shape::capsule({0, 0, -1}, {0, 0, 1}, 0.5f),
       3.5f,
       {0, 0, -1}},
      {"sphere behind the origin", Shape::sphere({0, 0, -8}, 1), -1, {}},
      {"sphere beside the ray", Shape::sphere({2, 0, 0}, 1), -1, {}},
      {"sphere beyond the max distance", Shape::sphere({0, 0, 7}, 1), -1, {}},
      {"origin inside a sphere", Shape::sphere({0, 0, -5}, 1), -1, {}},
      {"origin inside a box", unitBox({0, 0, -5}), -1, {}},
      {"origin inside a capsule", upright({0, 0, -5}), -1, {}},
  };
  for (const Case& c : cases) {
    float t = raycast(c.s, {0, 0, -5}, {0, 0, 1}, 10, n);
    // A negative result means no hit, and the normal is then not looked at.
    if (c.distance < 0) {
      EXPECT_LT(t, 0) << c.what;
      continue;
    }
    EXPECT_NEAR(t, c.distance, 1e-4f) << c.what;
    // A dot product of 1 with a unit vector checks direction and length together for a normal of
    // unit length.
    EXPECT_NEAR(glm::dot(n, c.normal), 1, 1e-4f) << c.what;
  }
}

// The 45 degree turn about z widens the box in x to 0.707 and leaves z at 0.5. The capsule's
// bounds add the radius beyond both segment ends: from 0 - 0.5 to 2 + 0.5.
TEST(Shapes, BoundsEncloseRotatedShapes) {
  Aabb b = Shape::box({1, 0, 0}, vec3(0.5f), angleAxis(45, vec3(0, 0, 1))).bounds();
  EXPECT_NEAR(b.max.x, 1 + std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(b.max.z, 0.5f, 1e-5f);
  Aabb c = Shape::capsule({0, 0, 0}, {0, 2, 0}, 0.5f).bounds();
  EXPECT_NEAR(c.min.y, -0.5f, 1e-6f);
  EXPECT_NEAR(c.max.y, 2.5f, 1e-6f);
}
