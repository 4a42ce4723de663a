// Core kernels: cloning and destroying a small template, the type-by-type update loop, and a
// scheduler full of pending delayed calls.
#include "engine/app/Alloc.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Scheduler.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

class Mover : public Behaviour {
  ENGINE_COMPONENT(Mover, Behaviour)
 public:
  float speed = 1;
  float travelled = 0;
  Ref<Node> muzzle;
  void onFrame() override { travelled += speed * 0.016f; }
  void Tick() { travelled += 1; }
};

class Tag : public Component {
  ENGINE_COMPONENT(Tag, Component)
 public:
  int value = 0;
};

}  // namespace

void Mover::describe(Describe<Mover>& d) {
  d.field("speed", &Mover::speed).field("muzzle", &Mover::muzzle).call("Tick", &Mover::Tick);
}
void Tag::describe(Describe<Tag>& d) { d.field("value", &Tag::value); }

namespace {

SceneObject& makeTemplate(World& w) {
  SceneObject& root = w.create("Bullet");
  SceneObject& trail = w.create("Trail", &root.node());
  SceneObject& muzzle = w.create("Muzzle", &root.node());
  root.addComponent<Mover>().muzzle = Ref<Node>(&muzzle.node());
  trail.addComponent<Tag>();
  muzzle.addComponent<Tag>();
  w.setPrototype(root);
  return root;
}

// clone and destroy of a three-object template; allocations per clone once the pools are warm
void BM_CloneDestroy(benchmark::State& state) {
  World w;
  SceneObject& proto = makeTemplate(w);
  for (int i = 0; i < 256; ++i) w.destroyNow(w.clone(proto));  // warm the pools
  w.sweep();
  int64_t a0 = app::allocationCount();
  int64_t clones = 0;
  for (auto _ : state) {
    SceneObject& c = w.clone(proto);
    benchmark::DoNotOptimize(&c);
    w.destroyNow(c);
    w.sweep();
    ++clones;
  }
  state.counters["allocs_per_clone"] = static_cast<double>(app::allocationCount() - a0) /
                                       static_cast<double>(std::max<int64_t>(clones, 1));
}
BENCHMARK(BM_CloneDestroy);

// onFrame over N components of one type: nanoseconds per component
void BM_UpdateDispatch(benchmark::State& state) {
  World w;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) w.create("M").addComponent<Mover>();
  w.step(0.016f);  // onStart for all
  for (auto _ : state) w.step(0.016f);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(100000)->Unit(benchmark::kMillisecond);

// frames with 10,000 delayed calls pending (a tenth falling due each frame, and re-armed)
void BM_PendingDelayedCalls(benchmark::State& state) {
  World w;
  std::vector<Mover*> movers;
  for (int i = 0; i < 1000; ++i) movers.push_back(&w.create("M").addComponent<Mover>());
  for (int i = 0; i < 10000; ++i)
    movers[static_cast<size_t>(i % 1000)]->invokeRepeating("Tick", 0.016f * (i % 10), 0.16f);
  w.step(0.016f);
  for (auto _ : state) w.step(0.016f);
  state.counters["pending"] = static_cast<double>(w.scheduler().size());
}
BENCHMARK(BM_PendingDelayedCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
