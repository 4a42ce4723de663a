// Node placement: the world matrix, rotation, axes and scale built straight from position,
// rotation and scale agree with the matrix products they stand for, and follow any change above.
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

struct Placement {
  vec3 position, euler, scale;
};

mat4 product(const Placement& p) {
  return glm::translate(mat4(1), p.position) * glm::mat4_cast(eulerToQuat(p.euler)) *
         glm::scale(mat4(1), p.scale);
}

void expectNear(const mat4& a, const mat4& b, const char* what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << r << "]";
}

void expectNear(vec3 a, vec3 b, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-4f) << what << " [" << k << "]";
}

// what every cached world value of `n` must be, given its world matrix and rotation
void expectConsistent(const Node& n, const mat4& world, quat rotation) {
  expectNear(n.localToWorld(), world, "matrix");
  expectNear(n.position(), vec3(world[3]), "position");
  expectNear(n.forward(), rotation * kForward, "forward");
  expectNear(n.right(), rotation * kRight, "right");
  expectNear(n.up(), rotation * kUp, "up");
  expectNear(
      n.lossyScale(),
      {glm::length(vec3(world[0])), glm::length(vec3(world[1])), glm::length(vec3(world[2]))},
      "scale");
}

TEST(Node, WorldValuesMatchTheProductsAndFollowEveryChangeAbove) {
  const struct {
    Placement parent, child;
  } cases[] = {
      {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}}},
      {{{5, -1, 2}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}, {30, 0, 0}, {1, 1, 1}}},
      {{{0, 3, 0}, {10, 20, 30}, {1, 2, 3}}, {{0, 0, 4}, {-45, 15, 5}, {0.5f, 0.5f, 2}}},
      {{{1, 1, 1}, {0, 180, 0}, {-1, 1, 1}}, {{2, 0, 0}, {0, 0, 90}, {3, 1, 1}}},
  };
  for (const auto& c : cases) {
    World world;
    Node& parent = world.create("Parent").node();
    Node& child = world.create("Child").node();
    child.setParent(&parent, false);
    child.setLocalPosition(c.child.position);
    child.setLocalEulerAngles(c.child.euler);
    child.setLocalScale(c.child.scale);
    parent.setLocalPosition(c.parent.position);
    parent.setLocalEulerAngles(c.parent.euler);
    parent.setLocalScale(c.parent.scale);
    quat pr = eulerToQuat(c.parent.euler), cr = eulerToQuat(c.child.euler);
    expectConsistent(parent, product(c.parent), pr);
    expectConsistent(child, product(c.parent) * product(c.child), pr * cr);

    // the child read first, then the parent moved: the child's caches must not be stale
    uint32_t seen = child.moves();
    Placement moved = c.parent;
    moved.position += vec3(3, -2, 1);
    moved.euler += vec3(0, 40, 0);
    parent.setLocalPosition(moved.position);
    parent.setLocalEulerAngles(moved.euler);
    EXPECT_NE(child.moves(), seen);
    expectConsistent(child, product(moved) * product(c.child), eulerToQuat(moved.euler) * cr);
    seen = child.moves();
    (void)parent.position();
    EXPECT_EQ(child.moves(), seen) << "reading moves nothing";
  }
}

TEST(Node, ARootMovedOnlyInPlaceKeepsItsTurnAndScaleThroughEveryChangeOfParent) {
  World world;
  Node& holder = world.create("Holder").node();
  holder.setLocalPosition({0, 2, 0});
  holder.setLocalEulerAngles({0, 90, 0});
  holder.setLocalScale({2, 2, 2});
  Node& n = world.create("N").node();
  Placement p{{1, 0, 0}, {0, 45, 0}, {1, 3, 1}};
  n.setLocalPosition(p.position);
  n.setLocalEulerAngles(p.euler);
  n.setLocalScale(p.scale);
  expectConsistent(n, product(p), eulerToQuat(p.euler));
  // steps of position only, each read back: the columns and axes stay those of the turn
  for (int i = 0; i < 3; ++i) {
    n.advance(2);
    p.position += eulerToQuat(p.euler) * kForward * 2.f;
    expectConsistent(n, product(p), eulerToQuat(p.euler));
  }
  // under a parent (read there), then a root again, then moved in place once more
  n.setParent(&holder);
  expectConsistent(n, product(p), eulerToQuat(p.euler));
  n.advance(1);
  p.position += eulerToQuat(p.euler) * kForward;
  expectConsistent(n, product(p), eulerToQuat(p.euler));
  n.setParent(nullptr);
  n.setLocalPosition(p.position += vec3(0, 1, 0));
  expectConsistent(n, product(p), eulerToQuat(p.euler));
  n.setLocalEulerAngles(p.euler = {10, 0, 0});
  n.setLocalPosition(p.position += vec3(0, 0, 1));
  expectConsistent(n, product(p), eulerToQuat(p.euler));
}

}  // namespace
