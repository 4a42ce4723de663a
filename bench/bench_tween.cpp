// The tween library under menu-like load: 1,000 concurrent tweens on node positions, scales and
// rotations stepping each frame, and the same with short tweens restarted as they complete.
#include "engine/anim/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr int kTweens = 1000;
constexpr float kDt = 1 / 60.f;

TweenRef startOne(Node& n, int i, float duration) {
  switch (i % 4) {
    case 0:
      return tween::localMoveY(n, 100, duration).relative().ease(Ease::InOutCubic);
    case 1:
      return tween::scale(n, vec3(2), duration).ease(Ease::OutBack);
    case 2:
      return tween::rotateAbout(n, vec3(0, 0, 1), -90, duration).relative();
    default:
      return tween::localMove(n, vec3(1, 2, 3), duration).unscaled();
  }
}

// long tweens: the cost of stepping alone
void BM_TweenStep1000(benchmark::State& state) {
  World world;
  Tweens& tweens = Tweens::of(world);
  std::vector<Node*> nodes;
  for (int i = 0; i < kTweens; ++i) nodes.push_back(&world.create("T").node());
  for (int i = 0; i < kTweens; ++i) startOne(*nodes[i], i, 1e6f);
  int64_t frame = 0;
  for (auto _ : state) {
    tweens.step(kDt, kDt, frame++);
    benchmark::DoNotOptimize(nodes[0]->localPosition());
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
  state.counters["running"] = tweens.count();
}
BENCHMARK(BM_TweenStep1000);

// quarter-second tweens restarted from their own completion calls: stepping plus slot reuse
void restartForever(Node& n, int i) {
  Node* node = &n;
  startOne(n, i, 0.25f + 0.001f * static_cast<float>(i % 17)).onComplete([node, i] {
    restartForever(*node, i);
  });
}

void BM_TweenChurn1000(benchmark::State& state) {
  World world;
  Tweens& tweens = Tweens::of(world);
  for (int i = 0; i < kTweens; ++i) restartForever(world.create("T").node(), i);
  int64_t frame = 0;
  for (auto _ : state) tweens.step(kDt, kDt, frame++);
  state.SetItemsProcessed(state.iterations() * kTweens);
  state.counters["running"] = tweens.count();
}
BENCHMARK(BM_TweenChurn1000);

}  // namespace

BENCHMARK_MAIN();
