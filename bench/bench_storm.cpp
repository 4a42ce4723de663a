// A bullet storm: 200 enemy guns fire blasts into a wide field where their shots live for
// seconds, grown to a set number of live shots, with 100 enemies flying waypoint routes and the
// ship in the middle, every shot able to hit it. Per frame: game logic, collision and
// visibility apart, the live count and heap allocations once warm.
#include "engine/app/Alloc.h"
#include "engine/app/App.h"
#include "engine/core/System.h"
#include "engine/core/World.h"
#include "engine/physics/SphereVolume.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "game/Registry.h"
#include "game/arsenal/Bullet.h"
#include "game/enemies/Emitter.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAvatar.h"
#include "game/enemies/FollowWaypoints.h"
#include "game/enemies/WaypointInfo.h"
#include "game/stage/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.f / 60.f;
constexpr int kGuns = 200, kEnemies = 100;
int g_frames = 120;

// Stamps taken just before and just after the collision step and the visibility pass, so the
// frame splits into collision, visibility and the rest (the game's logic).
struct Stamps {
  Clock::time_point physicsIn, visibilityIn;
  double physicsNs = 0, visibilityNs = 0;
};
Stamps g_stamps;

struct ProbeBeforePhysics : engine::System {
  static constexpr int kOrder = engine::order::kPhysics - 1;
  void onPhase(engine::Phase p) override {
    if (p == engine::Phase::PhysicsStep) g_stamps.physicsIn = Clock::now();
  }
};
struct ProbeAfterPhysics : engine::System {
  static constexpr int kOrder = engine::order::kPhysics + 1;
  void onPhase(engine::Phase p) override {
    if (p == engine::Phase::PhysicsStep)
      g_stamps.physicsNs +=
          std::chrono::duration<double, std::nano>(Clock::now() - g_stamps.physicsIn).count();
  }
};
struct ProbeVisibility : engine::System {
  static constexpr int kOrder = engine::order::kRender - 1;
  void onPhase(engine::Phase p) override {
    if (p == engine::Phase::Visibility) g_stamps.visibilityIn = Clock::now();
  }
};
struct ProbeAfterVisibility : engine::System {
  static constexpr int kOrder = engine::order::kRender + 1;
  void onPhase(engine::Phase p) override {
    if (p == engine::Phase::Visibility)
      g_stamps.visibilityNs +=
          std::chrono::duration<double, std::nano>(Clock::now() - g_stamps.visibilityIn).count();
  }
};

engine::SceneObject* shotPrototype(engine::World& world) {
  engine::Json doc =
      engine::Json::parse(R"({"objects": [{"name": "StormShot", "tag": "Bullet", "layer": 12,
      "components": [{"type": "Bullet", "harm": "player", "damage": 1, "speed": [3]},
                     {"type": "SphereVolume", "radius": 0.2, "trigger": true}]}]})");
  engine::LoadOptions o;
  o.asTemplate = true;
  return engine::buildObjects(world, doc, "storm shot", o)[0];
}

void Storm(benchmark::State& state) {
  static bool registered = [] {
    engine::app::registerEngineTypes();
    shmup::registerGameTypes();
    return true;
  }();
  (void)registered;
  const int target = static_cast<int>(state.range(0));
  // the field grows with the crowd, so the density (and the work per shot) stays alike
  const float half = std::max(30.f, std::sqrt(static_cast<float>(target) * 10.f) * 0.5f);
  double logicNs = 0, physicsNs = 0, visibilityNs = 0;
  int64_t allocs = 0;
  int measured = 0;
  size_t live = 0;
  for (auto _ : state) {
    engine::World world;
    world.system<ProbeBeforePhysics>();
    world.system<ProbeAfterPhysics>();
    world.system<ProbeVisibility>();
    world.system<ProbeAfterVisibility>();
    world.system<engine::RenderSystem>().setScreenSize({720, 1280});
    auto& cam = world.create("Camera").addComponent<engine::Camera>();
    cam.main = true;
    cam.orthographic = true;
    cam.orthographicSize = half * 1.05f;
    cam.farClipPlane = 200;
    cam.node().setPosition({0, 50, 0});
    cam.node().setEulerAngles({90, 0, 0});
    auto& manager = world.create("Manager").addComponent<shmup::SceneManager>();
    manager.currentSceneStatus = shmup::SceneStatus::Playing;
    manager.initialSceneStatus = shmup::SceneStatus::Playing;
    engine::SceneObject& ship = world.create("Ship");
    ship.setTag("Player");
    ship.setLayer(8);
    ship.addComponent<engine::SphereVolume>().trigger = true;
    manager.playerTransform = &ship.node();

    engine::SceneObject* proto = shotPrototype(world);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    // guns on a ring, each facing across the field
    for (int i = 0; i < kGuns; ++i) {
      float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kGuns;
      auto& gun = world.create("Gun").addComponent<shmup::Emitter>();
      gun.bullet = proto;
      gun.blastLeght = 40;
      gun.blastFrequency = 0;
      gun.pauseBetweenBlasts = 0.2f + 0.2f * unit(rng);
      gun.canShot = true;
      gun.shotDispersionAngle = 40;
      gun.node().setPosition({std::cos(a) * half * 0.8f, 0, std::sin(a) * half * 0.8f});
      gun.node().setEulerAngles({0, 270 - glm::degrees(a) + 60 * (unit(rng) - 0.5f), 0});
    }
    // enemies flying back and forth between two waypoints
    for (int i = 0; i < kEnemies; ++i) {
      engine::vec3 from{(unit(rng) * 2 - 1) * half, 0, (unit(rng) * 2 - 1) * half};
      engine::vec3 to{(unit(rng) * 2 - 1) * half, 0, (unit(rng) * 2 - 1) * half};
      std::vector<engine::Ref<shmup::WaypointInfo>> route;
      for (engine::vec3 p : {from, to}) {
        auto& w = world.create("Waypoint").addComponent<shmup::WaypointInfo>();
        w.moveSpeed = 4;
        w.rotateToward = true;
        w.rotateSpeed = 3;
        w.node().setPosition(p);
        route.emplace_back(&w);
      }
      engine::SceneObject& enemy = world.create("Enemy");
      auto& path = enemy.addComponent<shmup::FollowWaypoints>();
      path.waypoints = route;
      path.cycle_selected = shmup::cycle::pingPong;
      auto& e = enemy.addComponent<shmup::Enemy>();
      e.vulnerable = true;
      e.hp = 1e9f;
      engine::SceneObject& body = world.create("Body");
      body.node().setParent(&enemy.node(), false);
      body.setTag("Enemy");
      body.setLayer(11);
      body.addComponent<shmup::EnemyAvatar>();
      body.addComponent<engine::SphereVolume>().trigger = true;
    }

    // shots that leave the field come back in on the other side; beyond the target count the
    // extra ones go, as shots of a real stage leave the screen
    std::vector<engine::SceneObject*> shots;
    auto tend = [&] {
      shots.clear();
      world.findAllWithTag("Bullet", shots);
      live = shots.size();
      for (engine::SceneObject* s : shots) {
        engine::Node& n = s->node();
        engine::vec3 p = n.position(), q = p;
        if (q.x < -half) q.x += 2 * half;
        if (q.x > half) q.x -= 2 * half;
        if (q.z < -half) q.z += 2 * half;
        if (q.z > half) q.z -= 2 * half;
        if (q != p) n.setPosition(q);
      }
      return live;
    };
    // growth: until the target is alive (shots pile up; none is culled yet)
    for (int f = 0; f < 20000 && tend() < static_cast<size_t>(target); ++f) world.step(kDt);
    // warm frames, then the timed ones, holding the count near the target
    auto cull = [&] {
      tend();
      for (size_t k = static_cast<size_t>(target); k < shots.size(); ++k) world.destroy(*shots[k]);
    };
    for (int f = 0; f < 30; ++f) {
      world.step(kDt);
      cull();
    }
    for (int f = 0; f < g_frames; ++f) {
      g_stamps.physicsNs = g_stamps.visibilityNs = 0;
      int64_t a0 = engine::app::allocationCount();
      auto t0 = Clock::now();
      world.step(kDt);
      auto t1 = Clock::now();
      allocs += engine::app::allocationCount() - a0;
      double total = std::chrono::duration<double, std::nano>(t1 - t0).count();
      physicsNs += g_stamps.physicsNs;
      visibilityNs += g_stamps.visibilityNs;
      logicNs += total - g_stamps.physicsNs - g_stamps.visibilityNs;
      ++measured;
      cull();
    }
  }
  const double n = std::max(1, measured);
  state.counters["logic_ns"] = logicNs / n;
  state.counters["collision_ns"] = physicsNs / n;
  state.counters["visibility_ns"] = visibilityNs / n;
  state.counters["frame_ms"] = (logicNs + physicsNs + visibilityNs) / n / 1e6;
  state.counters["live_shots"] = static_cast<double>(live);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
}

}  // namespace

BENCHMARK(Storm)->Arg(1000)->Arg(10000)->Arg(50000)->Arg(100000)->Iterations(1)->Unit(
    benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
