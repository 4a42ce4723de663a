// The game's pilot in a crowd: the wave stage started, with N hostile shots flying around the
// ship; what one frame of the pilot's own thinking costs (sensing, weighing every move a moment
// ahead, choosing), and its heap allocations once warm.
#include "engine/app/Alloc.h"
#include "engine/app/App.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/Registry.h"
#include "game/stage/StagePilot.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

constexpr float kDt = 1.f / 60.f;

// scripts/bench runs from the repository root; a build folder below it works too
std::string contentDir() {
  for (const char* c : {"content", "../content", "../../content"})
    if (std::filesystem::exists(std::string(c) + "/build.json")) return c;
  return "content";
}

void PilotFrame(benchmark::State& state) {
  static bool registered = [] {
    engine::app::registerEngineTypes();
    shmup::registerGameTypes();
    engine::content::setRoot(contentDir());
    return true;
  }();
  (void)registered;
  engine::World world;
  engine::Random::global().reseed(1);
  world.system<engine::Scenes>().loadNow("WaveStage");
  world.step(kDt);
  if (engine::SceneObject* start = engine::findByPath(world, "Canvas/Start/StartButton"))
    world.system<engine::ui::UISystem>().click(*start);
  for (int i = 0; i < 10; ++i) world.step(kDt);
  engine::SceneObject* shot = world.system<engine::Templates>().find("EnemyShot");
  engine::SceneObject* ship = engine::findByPath(world, "Player");
  if (!shot || !ship) {
    state.SkipWithError("the wave stage lacks its ship or its enemy shot");
    return;
  }
  // a ring of shots around the ship, a few units out, each flying its own way
  const int n = static_cast<int>(state.range(0));
  engine::Random& random = engine::Random::global();
  const engine::vec3 at = ship->node().position();
  for (int i = 0; i < n; ++i) {
    const float a = random.range(0.f, 6.2831853f), r = random.range(1.5f, 9.f);
    const engine::vec3 p = at + engine::vec3(std::cos(a) * r, 0, std::sin(a) * r);
    world.clone(*shot, p, engine::angleAxis(random.range(0.f, 360.f), engine::kUp));
  }
  world.step(kDt);  // the shots take their places in the collision world
  engine::Input& input = world.system<engine::Input>();
  shmup::StagePilot pilot;
  double t = world.clock().unscaledTime();
  for (int i = 0; i < 3; ++i) pilot.poll(input, world.clock().frameCount(), t);  // warm
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    const int64_t a0 = engine::app::allocationCount();
    pilot.poll(input, world.clock().frameCount(), t);
    allocs += engine::app::allocationCount() - a0;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["danger"] = pilot.lastDanger();
}

}  // namespace

BENCHMARK(PilotFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
