// CPU particles: rate and bursts, lifetime, looping and one-shot cycles, stop and clear with
// child systems, the alive test, emission off and simulation speed; stepped by the world.
#include "Probes.h"

#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct ParticlesTest : ::testing::Test {
  ParticlesTest() { rprobes::registerAll(); }
  World world;
  ParticleSystem& system(const char* name, Node* parent = nullptr) {
    SceneObject& o = world.create(name, parent);
    auto& ps = o.addComponent<ParticleSystem>();
    return ps;
  }
  void run(float seconds, float dt = 0.01f) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) world.step(dt);
  }
};

TEST_F(ParticlesTest, RateAndBurstsEmitTheRightCounts) {
  ParticleSystem& ps = system("Fx");
  ps.main.startLifetime = 100;
  ps.main.duration = 1;
  ps.main.loop = false;
  ps.emission.rateOverTime = 50;
  ps.emission.bursts = {{0, 10}, {0.5f, 5}};
  run(0.25f);
  EXPECT_NEAR(ps.particleCount(), 10 + 12, 1);
  run(0.5f);
  EXPECT_NEAR(ps.particleCount(), 10 + 5 + 37, 1);
  run(1);
  EXPECT_NEAR(ps.particleCount(), 10 + 5 + 50, 1);  // a one-shot stops at its duration
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isAlive());  // its particles still live
}

TEST_F(ParticlesTest, ParticlesDieAtTheirLifetimeAndALoopKeepsEmitting) {
  ParticleSystem& ps = system("Fx");
  ps.main.startLifetime = 0.5f;
  ps.main.duration = 1;
  ps.emission.rateOverTime = 100;
  run(3);
  EXPECT_NEAR(ps.particleCount(), 50, 2);  // steady state: rate x lifetime
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticlesTest, StopAndClearReachChildSystems) {
  ParticleSystem& parent = system("Parent");
  ParticleSystem& child = system("Child", &parent.node());
  for (ParticleSystem* p : {&parent, &child}) {
    p->main.startLifetime = 0.3f;
    p->emission.rateOverTime = 100;
  }
  run(0.1f);
  EXPECT_GT(child.particleCount(), 0);
  parent.stop(true);
  EXPECT_FALSE(child.isPlaying());
  EXPECT_TRUE(parent.isAlive(true));  // particles still fading
  run(0.5f);
  EXPECT_EQ(child.particleCount(), 0);
  EXPECT_FALSE(parent.isAlive(true));
  parent.play(true);
  run(0.1f);
  EXPECT_GT(child.particleCount(), 0);
  parent.clear(true);
  EXPECT_EQ(child.particleCount(), 0);
  EXPECT_TRUE(parent.isAlive(true));  // still playing
  // without children only itself counts
  parent.stop(false, true);
  EXPECT_FALSE(parent.isAlive(false));
  EXPECT_TRUE(parent.isAlive(true));
}

TEST_F(ParticlesTest, EmissionOffSimulationSpeedAndPausedTime) {
  ParticleSystem& ps = system("Fx");
  ps.main.startLifetime = 100;
  ps.emission.rateOverTime = 100;
  ps.emission.enabled = false;
  run(0.5f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isPlaying());
  ps.emission.enabled = true;
  ps.main.simulationSpeed = 2;
  run(0.5f);
  EXPECT_NEAR(ps.particleCount(), 100, 2);
  Time::setTimeScale(0);  // a paused game freezes its effects
  run(0.5f);
  EXPECT_NEAR(ps.particleCount(), 100, 2);
  Time::setTimeScale(1);
}

TEST_F(ParticlesTest, ASphereShapeStartsParticlesWithinItsRadiusMovingOutwards) {
  ParticleSystem& ps = system("Fx");
  ps.main.playOnAwake = false;
  ps.shape.radius = 2;
  ps.main.startSpeed = 3;
  ps.main.startSpeedMultiplier = 2;
  ps.emit(200);
  ASSERT_EQ(ps.particleCount(), 200);
  for (const Particle& p : ps.particles()) {
    EXPECT_LE(glm::length(p.position), 2.0001f);
    EXPECT_NEAR(glm::length(p.velocity), 6, 1e-3f);
    if (glm::length(p.position) > 1e-3f) {
      EXPECT_GT(glm::dot(p.position, p.velocity), 0);
    }
  }
  ps.main.maxParticles = 250;
  ps.emit(100);
  EXPECT_EQ(ps.particleCount(), 250);
}

TEST_F(ParticlesTest, SwitchingTheObjectOffAndOnRestartsTheEffect) {
  ParticleSystem& ps = system("Fx");
  ps.main.loop = false;
  ps.main.duration = 0.2f;
  ps.main.startLifetime = 0.1f;
  run(0.5f);
  EXPECT_FALSE(ps.isAlive());
  ps.object().setActive(false);
  ps.object().setActive(true);
  EXPECT_TRUE(ps.isPlaying());
}

}  // namespace

namespace {

// A rate or burst far past what fits is bounded by maxParticles in the frame it falls due,
// rather than looping over every particle it asks for.
TEST_F(ParticlesTest, AHugeRateOrBurstEmitsNoMoreThanFits) {
  const std::pair<float, int> cases[] = {{1e17f, 0}, {6e10f, 0}, {0, 2147483647}};
  for (auto [rate, burst] : cases) {
    SCOPED_TRACE(rate);
    ParticleSystem& ps = system("Fx");
    ps.main.startLifetime = 100;
    ps.main.maxParticles = 500;
    ps.emission.rateOverTime = rate;
    ps.emission.bursts = {{0, burst}};
    run(0.05f);
    EXPECT_EQ(ps.particleCount(), 500);
  }
}

}  // namespace
