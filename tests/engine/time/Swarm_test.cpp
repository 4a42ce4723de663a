// The swarm of straight fliers: one loop moves every member along its forward at its speed,
// steered members fly themselves, and members that leave while the loop runs (switched off by
// a steering member) are neither skipped nor moved twice, and leave every slot right.
#include "engine/swarm/Swarm.h"
#include "engine/reflect/TypeOf.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

/// A swarm member: joins on enable, leaves on disable; `onSteer` flies it when set.
class Flier : public Component {
  ENGINE_COMPONENT(Flier, Component)
 public:
  float speed = 1;
  bool steered = false;
  std::function<void(Flier&)> onSteer;
  int steps = 0;
  SwarmSlot slot;

  void onEnable() override {
    world().system<Swarm>().join(*this, slot, speed, steered ? &Flier::steer : nullptr);
  }
  void onDisable() override { world().system<Swarm>().leave(slot); }
  static void steer(Component& c, float) {
    auto& f = static_cast<Flier&>(c);
    ++f.steps;
    if (f.onSteer) f.onSteer(f);
  }
};
void Flier::describe(Describe<Flier>&) {}

void expectNear(vec3 a, vec3 b, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-4f) << what << " [" << k << "]";
}

struct Swarms : ::testing::Test {
  World world;
  Swarm& swarm = world.system<Swarm>();
  Flier& flier(const char* name, vec3 at, vec3 euler, float speed, bool steered = false,
               Node* parent = nullptr) {
    SceneObject& o = world.create(name, parent);
    o.node().setLocalPosition(at);
    o.node().setLocalEulerAngles(euler);
    o.setActive(false);
    auto& f = o.addComponent<Flier>();
    f.speed = speed;
    f.steered = steered;
    o.setActive(true);
    return f;
  }
};

TEST_F(Swarms, MembersFlyAlongTheirWorldForwardAtTheirSpeed) {
  Node& parent = world.create("Parent").node();
  parent.setLocalPosition({10, 0, 0});
  parent.setLocalEulerAngles({0, 90, 0});
  const struct {
    vec3 at, euler;
    float speed;
    bool child;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 2, false},    // along +z
      {{1, 2, 3}, {0, 90, 0}, 4, false},   // turned right: along +x
      {{0, 0, 0}, {-90, 0, 0}, 1, false},  // pitched up: along +y
      {{0, 0, 5}, {0, 0, 0}, 3, true},     // under a parent turned right: along world +x
      {{0, 0, 0}, {0, 0, 0}, 0, false},    // a speed of 0 stays put
  };
  std::vector<Flier*> fliers;
  std::vector<vec3> from, along;
  for (const auto& c : cases) {
    Flier& f = flier("F", c.at, c.euler, c.speed, false, c.child ? &parent : nullptr);
    fliers.push_back(&f);
    from.push_back(f.node().position());
    along.push_back(f.node().forward() * c.speed);
  }
  swarm.fly(0.5f);
  for (size_t i = 0; i < fliers.size(); ++i)
    expectNear(fliers[i]->node().position(), from[i] + along[i] * 0.5f, "after one loop");
  // the frame runs the loop with the frame step
  world.step(0.25f);
  for (size_t i = 0; i < fliers.size(); ++i)
    expectNear(fliers[i]->node().position(), from[i] + along[i] * 0.75f, "after a frame");
}

TEST_F(Swarms, MembersLeavingDuringTheLoopAreNeitherSkippedNorMovedTwice) {
  // a steered member switches off the members two places either side of it, and itself
  std::vector<Flier*> f;
  for (int i = 0; i < 8; ++i) f.push_back(&flier("F", {float(i), 0, 0}, {0, 0, 0}, 1, i == 4));
  f[4]->onSteer = [&](Flier& self) {
    f[2]->object().setActive(false);
    f[6]->object().setActive(false);
    self.object().setActive(false);
  };
  swarm.fly(1.f);
  for (int i = 0; i < 8; ++i) {
    // 2 had moved before 4 steered; 6 had not
    float z = (i == 4 || i == 6) ? 0.f : 1.f;
    expectNear(f[i]->node().position(), {float(i), 0, z}, "first loop");
  }
  EXPECT_EQ(f[4]->steps, 1);
  EXPECT_EQ(swarm.size(), 5u);
  for (int i : {2, 4, 6}) EXPECT_FALSE(f[i]->slot.in());
  // every remaining slot still names its own member: a speed set through it moves that one
  for (int i : {0, 1, 3, 5, 7}) swarm.setSpeed(f[i]->slot, float(i + 1));
  swarm.fly(1.f);
  for (int i : {0, 1, 3, 5, 7})
    expectNear(f[i]->node().position(), {float(i), 0, 1.f + float(i + 1)}, "second loop");
  // and a member back on joins once
  f[6]->object().setActive(true);
  f[6]->object().setActive(true);
  EXPECT_EQ(swarm.size(), 6u);
}

TEST_F(Swarms, ACloneOfAMemberJoinsOnItsOwn) {
  Flier& f = flier("F", {0, 0, 0}, {0, 0, 0}, 2);
  auto& copy = world.clone(f.object()).getComponent<Flier>()->node();
  EXPECT_EQ(swarm.size(), 2u);
  swarm.fly(1.f);
  expectNear(copy.position(), {0, 0, 2}, "the clone flies");
  expectNear(f.node().position(), {0, 0, 2}, "the original flies once");
  f.object().setActive(false);
  EXPECT_EQ(swarm.size(), 1u);
}

}  // namespace
