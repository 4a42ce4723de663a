// The ocean's per-camera projection on the CPU (frustum against the slab, projector, range
// matrix, corner rays), and whole frames of the "Ocean" scene drawn offscreen at 720 x 1280.
#include "engine/app/App.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/Registry.h"
#include "game/rendering/Ocean.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

std::string contentDir() {
  for (const char* c : {"content", "../content", "../../content"})
    if (std::filesystem::exists(std::string(c) + "/build.json")) return c;
  return "content";
}

void setUp() {
  static bool done = [] {
    engine::app::registerEngineTypes();
    shmup::registerGameTypes();
    engine::content::setRoot(contentDir());
    return true;
  }();
  (void)done;
}

// Microseconds per camera: a low camera skimming the waves and a high one, alternately.
void BM_OceanPreRender(benchmark::State& state) {
  setUp();
  engine::World world;
  engine::SceneObject& sea = world.create("Sea");
  sea.addComponent<engine::MeshFilter>();
  sea.addComponent<engine::MeshRenderer>();
  auto& ocean = sea.addComponent<shmup::Ocean>();
  world.step(1 / 60.f);
  engine::Camera* cams[2];
  const engine::vec3 pos[2] = {{0, 3, 0}, {0, 40, -40}};
  const engine::vec3 rot[2] = {{6, 0, 0}, {18, 0, 0}};
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject& o = world.create(i ? "High" : "Low");
    o.node().setPosition(pos[i]);
    o.node().setEulerAngles(rot[i]);
    cams[i] = &o.addComponent<engine::Camera>();
  }
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ocean.PreRender(*cams[i++ & 1]));
  state.counters["us_per_camera"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OceanPreRender);

// A whole frame of the scene, GPU included (llvmpipe when there is no GPU).
void BM_OceanSceneFrame(benchmark::State& state) {
  setUp();
  std::string why;
  auto device = engine::GraphicsDevice::createOffscreen(720, 1280, &why);
  if (!device) {
    state.SkipWithError(("no offscreen GL device: " + why).c_str());
    return;
  }
  engine::World world;
  world.system<engine::RenderSystem>().setDevice(device.get());
  world.system<engine::Scenes>().loadNow("Ocean");
  for (int i = 0; i < 5; ++i) world.step(1 / 60.f);
  for (auto _ : state) {
    world.step(1 / 60.f);
    device->finish();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  world.system<engine::RenderSystem>().setDevice(nullptr);
}
BENCHMARK(BM_OceanSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
