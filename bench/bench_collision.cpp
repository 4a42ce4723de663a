// Swarms of moving sphere triggers among 100 solid targets, one step at a time: our grid
// kernel against Bullet's dynamic-tree broadphase on the same workload, with exact sphere
// tests on the pairs either finds. ns_per_volume is the cost of one step per moving volume;
// the ratio bullet / ours is printed to stderr at the end.
#include "engine/physics/CollisionSpace.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

using namespace engine;
using namespace engine::physics;

namespace {

// The bullet run stores the targets ahead of the shots, so this count is also the index of the
// first shot there.
constexpr int kTargets = 100;
constexpr float kShotRadius = 0.25f;
constexpr float kTargetRadius = 1.f;
constexpr float kDt = 1.f / 60.f;
constexpr int kShotLayer = 8, kTargetLayer = 9;

// The same swarm for both: a cube whose side keeps about 2% of it filled by shots.
struct Swarm {
  float side;
  std::vector<vec3> pos, vel, targets;
  explicit Swarm(int n) {
    // Each shot gets 3.27 cubic units and a sphere of radius 0.25 fills about 0.0654, hence 2%.
    // For 1000 shots the side is about 14.8.
    side = std::cbrt(float(n) * 3.27f);
    // The fixed seed gives runs of equal n the same start positions, velocities and targets, so
    // both kernels face the same work.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> p(0, side), v(-5, 5);
    for (int i = 0; i < n; ++i) {
      pos.emplace_back(p(rng), p(rng), p(rng));
      vel.emplace_back(v(rng), v(rng), v(rng));
    }
    for (int i = 0; i < kTargets; ++i) targets.emplace_back(p(rng), p(rng), p(rng));
  }
  // Positions are not clamped, so a shot may overshoot a wall by up to 5/60, about 0.083. It turns
  // only while still heading outward: one at side + 0.05 with velocity 5 flips to -5 and then
  // keeps it, instead of flipping again while it is still outside.
  void move() {
    for (size_t i = 0; i < pos.size(); ++i) {
      vec3& p = pos[i];
      vec3& v = vel[i];
      p += v * kDt;
      for (int k = 0; k < 3; ++k)
        if ((p[k] < 0 && v[k] < 0) || (p[k] > side && v[k] > 0)) v[k] = -v[k];
    }
  }
};

// Keyed by kind and volume count. The library may call a benchmark several times while it settles
// the iteration count, and the last call's figure stays.
std::map<std::pair<std::string, int>, double> g_nsPerVolume;

void report(benchmark::State& state, const char* kind, int n, double seconds, int64_t steps,
            int64_t contacts) {
  // The library multiplies by the iterations, divides by its own measured time and inverts. With n
  // = 1000 and 50 us per step, 1e-6 / 5e-5 = 0.02 inverts to 50 ns. That time spans the whole loop
  // body, move() included, while seconds covers just the part between the clock reads.
  state.counters["ns_per_volume"] = benchmark::Counter(
      double(n) / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["contacts_per_step"] = double(contacts) / double(std::max<int64_t>(steps, 1));
  // A run without steps leaves no entry, and main then skips that size.
  if (steps > 0) g_nsPerVolume[{kind, n}] = seconds * 1e9 / double(steps) / n;
}

// With shots that ignore shots they stay out of the grid and look up the targets' cells;
// shots that meet shots are all placed and paired cell by cell. Swept: every shot is also
// tested over its whole step, from where it was, as the world does for fast ones.
void runOurs(benchmark::State& state, const char* kind, bool shotsMeet, bool swept = false) {
  int n = static_cast<int>(state.range(0));
  Swarm swarm(n);
  CollisionSpace space;
  LayerMatrix m;
  m.set(kShotLayer, kShotLayer, shotsMeet);
  space.setLayerMatrix(m);
  for (vec3 t : swarm.targets) {
    CollisionSpace::ProxyDesc d;
    d.shape = Shape::sphere(t, kTargetRadius);
    d.layer = kTargetLayer;
    space.add(d);
  }
  std::vector<ProxyId> shots;
  // Ids are kept in the order of swarm.pos, so shots[i] and pos[i] stay the same shot throughout.
  for (vec3 p : swarm.pos) {
    CollisionSpace::ProxyDesc d;
    d.shape = Shape::sphere(p, kShotRadius);
    d.layer = kShotLayer;
    d.trigger = true;
    shots.push_back(space.add(d));
  }
  // This step runs ahead of the loop, so taking in the newly added proxies is not timed.
  space.step();
  std::vector<vec3> from;
  int64_t contacts = 0, steps = 0;
  double seconds = 0;
  for (auto _ : state) {
    // Copied before move(), because the sweep needs the position each shot is about to leave. Both
    // lie outside the timed part.
    if (swept) from = swarm.pos;
    swarm.move();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) space.setShape(shots[i], Shape::sphere(swarm.pos[i], kShotRadius));
    if (swept)
      for (int i = 0; i < n; ++i) space.setSweep(shots[i], from[i]);
    space.step();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    contacts += static_cast<int64_t>(space.contactCount());
    ++steps;
  }
  report(state, kind, n, seconds, steps, contacts);
}

void ours(benchmark::State& state) { runOurs(state, "ours", false); }
void oursShotsMeet(benchmark::State& state) { runOurs(state, "oursShotsMeet", true); }
void oursSwept(benchmark::State& state) { runOurs(state, "oursSwept", false, true); }

void bullet(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Swarm swarm(n);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSphereShape shotShape(kShotRadius), targetShape(kTargetRadius);
  // Each group's mask names only the other group, so shot-shot and target-target pairs are
  // filtered out, the same workload as runOurs with shotsMeet false.
  const int shotGroup = 1, targetGroup = 2;
  std::vector<btBroadphaseProxy*> proxies;
  std::vector<vec3> centre;  // by proxy unique id
  auto addProxy = [&](vec3 p, float r, int group, int mask) {
    btVector3 lo(p.x - r, p.y - r, p.z - r), hi(p.x + r, p.y + r, p.z + r);
    // The client pointer carries an index, not an address. It is read before the push_back below,
    // so it equals this proxy's slot in both proxies and centre.
    auto* proxy =
        broadphase.createProxy(lo, hi, SPHERE_SHAPE_PROXYTYPE,
                               reinterpret_cast<void*>(proxies.size()), group, mask, &dispatcher);
    proxies.push_back(proxy);
    centre.push_back(p);
  };
  // Targets must go in first: the loop below finds shot i at kTargets + i.
  for (vec3 t : swarm.targets) addProxy(t, kTargetRadius, targetGroup, shotGroup);
  for (vec3 p : swarm.pos) addProxy(p, kShotRadius, shotGroup, targetGroup);
  broadphase.calculateOverlappingPairs(&dispatcher);
  int64_t contacts = 0, steps = 0;
  double seconds = 0;
  for (auto _ : state) {
    swarm.move();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
      vec3 p = swarm.pos[i];
      size_t k = kTargets + i;
      // The exact test reads centres from here, so they must move along with the boxes. Targets
      // stand still and keep theirs.
      centre[k] = p;
      btVector3 lo(p.x - kShotRadius, p.y - kShotRadius, p.z - kShotRadius);
      btVector3 hi(p.x + kShotRadius, p.y + kShotRadius, p.z + kShotRadius);
      broadphase.setAabb(proxies[k], lo, hi, &dispatcher);
    }
    broadphase.calculateOverlappingPairs(&dispatcher);
    // the exact test on what the tree found, as our narrowphase does
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    int touching = 0;
    btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
    for (int i = 0; i < cache->getNumOverlappingPairs(); ++i) {
      // Either proxy of a pair may be the shot. The distance is the same both ways, so the order
      // does not matter.
      auto a = reinterpret_cast<size_t>(pairs[i].m_pProxy0->m_clientObject);
      auto b = reinterpret_cast<size_t>(pairs[i].m_pProxy1->m_clientObject);
      vec3 d = centre[a] - centre[b];
      // The masks let through only shot-target pairs, so one radius sum, 1.25, serves them all.
      // Boxes can overlap where spheres do not: an offset of 0.8 on each axis gives 1.92 against
      // 1.5625, no contact.
      if (glm::dot(d, d) < (kShotRadius + kTargetRadius) * (kShotRadius + kTargetRadius))
        ++touching;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(touching);
    contacts += touching;
    ++steps;
  }
  // Done after the timing, while the broadphase and dispatcher are still alive.
  for (auto* p : proxies) broadphase.destroyProxy(p, &dispatcher);
  report(state, "bullet", n, seconds, steps, contacts);
}

}  // namespace

// The sizes must match those main looks up. The summary finds results by the kind string passed to
// report, not by the name given here.
BENCHMARK(ours)
    ->Name("Collision/ours")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(oursShotsMeet)
    ->Name("Collision/ours_shotsMeet")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(oursSwept)
    ->Name("Collision/ours_swept")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bullet)
    ->Name("Collision/bullet")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A size is printed only if both kernels ran it, so a filtered run may print fewer lines. A
  // ratio above 1 means ours was cheaper.
  for (int n : {1000, 10000, 100000}) {
    auto o = g_nsPerVolume.find({"ours", n}), b = g_nsPerVolume.find({"bullet", n});
    if (o == g_nsPerVolume.end() || b == g_nsPerVolume.end()) continue;
    std::fprintf(
        stderr,
        "Collision %d volumes: ours %.1f ns, bullet %.1f ns per volume per step, ratio %.1f\n", n,
        o->second, b->second, b->second / o->second);
  }
  // Needs no bullet result. Nanoseconds per volume times 1e5 volumes, over 1e6, gives
  // milliseconds: 20 ns becomes 2.00 ms.
  auto o = g_nsPerVolume.find({"ours", 100000});
  if (o != g_nsPerVolume.end())
    std::fprintf(
        stderr,
        "Collision 100000 volumes: %.2f ms per step (a quarter frame at 60 fps is 4.17 ms)\n",
        o->second * 1e5 / 1e6);
  return 0;
}
