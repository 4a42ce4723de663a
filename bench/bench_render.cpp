// Rendering costs: the visibility pass over many renderers against two cameras and the building
// of a camera's draw list (no GPU), and whole offscreen frames of instanced bullets beside lit
// meshes, with their draw calls.
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSystem.h"
#include "game/content/Content.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

void scatter(World& w, int n, const char* mesh, float spread, float z) {
  shmup::registerGameMeshes();
  Material* shared = Material::findAsset("Default");
  Mesh* m = Mesh::findAsset(mesh);
  for (int i = 0; i < n; ++i) {
    auto& r = w.create("R").addComponent<MeshRenderer>();
    r.setMesh(m);
    r.setSharedMaterial(shared);
    // a deterministic scatter, some in view and some out
    float a = static_cast<float>(i) * 0.6180339f, b = static_cast<float>(i) * 0.7548776f;
    r.node().setPosition(
        {(a - std::floor(a) - 0.5f) * spread, (b - std::floor(b) - 0.5f) * spread * 0.6f, z});
  }
}

void BM_Visibility(benchmark::State& state) {
  registerRenderTypes();
  World w;
  auto& front = w.create("Front").addComponent<Camera>();
  front.node().setPosition({0, 0, -30});
  auto& side = w.create("Side").addComponent<Camera>();
  side.node().setPosition({-30, 0, 0});
  side.node().setEulerAngles({0, 90, 0});
  scatter(w, static_cast<int>(state.range(0)), "Bullet", 200, 0);
  RenderSystem& rs = w.system<RenderSystem>();
  rs.updateVisibility();
  for (auto _ : state) rs.updateVisibility();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Visibility)->Arg(100000)->Unit(benchmark::kMillisecond);

// cull, append, sort and batch: the device-independent half of drawing a camera
void BM_BuildDrawList(benchmark::State& state) {
  registerRenderTypes();
  World w;
  auto& cam = w.create("Cam").addComponent<Camera>();
  cam.node().setPosition({0, 0, -60});
  scatter(w, static_cast<int>(state.range(0)), "Bullet", 80, 0);
  scatter(w, 100, "EnemyFighter", 60, 5);
  RenderSystem& rs = w.system<RenderSystem>();
  rs.updateVisibility();
  DrawList list;
  rs.buildDrawList(cam, list);
  for (auto _ : state) {
    rs.buildDrawList(cam, list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["steps"] = static_cast<double>(list.commands.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildDrawList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OffscreenBullets(benchmark::State& state) {
  registerRenderTypes();
  std::string err;
  static std::unique_ptr<GraphicsDevice> device = GraphicsDevice::createOffscreen(1280, 720, &err);
  if (!device) {
    state.SkipWithError(("no offscreen device: " + err).c_str());
    return;
  }
  World w;
  w.system<RenderSystem>().setDevice(device.get());
  auto& cam = w.create("Cam").addComponent<Camera>();
  cam.node().setPosition({0, 0, -60});
  w.create("Sun").addComponent<Light>().node().setEulerAngles({40, 20, 0});
  scatter(w, static_cast<int>(state.range(0)), "Bullet", 80, 0);
  scatter(w, 100, "EnemyFighter", 60, 5);  // the lit meshes
  w.step(1 / 60.f);
  for (auto _ : state) {
    w.step(1 / 60.f);
    device->finish();  // the GPU's share of the frame counts too
  }
  state.counters["drawCalls"] = w.system<RenderSystem>().drawCalls();
  w.system<RenderSystem>().setDevice(nullptr);
}
BENCHMARK(BM_OffscreenBullets)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

// A material file of N float properties, read from its text: the time per property stays flat
// as N grows (an index by id past the first few), where a search along the list would grow with N.
void BM_MaterialManyProperties(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string text = R"({"shader": "Standard", "properties": {)";
  for (int i = 0; i < n; ++i) text += (i ? ", " : "") + ("\"_P" + std::to_string(i) + "\": 0.5");
  text += "}}";
  for (auto _ : state) {
    auto m = Material::parse(text, "bench.json", "Bench");
    benchmark::DoNotOptimize(m.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MaterialManyProperties)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
