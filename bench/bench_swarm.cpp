// A swarm of live player shots cloned from the stage's shot template (a `Bullet` with its
// sphere volume, bare or with the template's model child), flying in the ground plane under a
// top-down camera, one world step per frame on one core; optionally drawn at 720x1280 offscreen,
// by their model children or, bare, by one SwarmRenderer as quads.
#include "engine/app/Alloc.h"
#include "engine/app/App.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SwarmRenderer.h"
#include "engine/scene/Scene.h"
#include "game/Registry.h"
#include "game/arsenal/Bullet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kWidth = 720, kHeight = 1280;
// ground per shot: about 2% of the plane covered by the shots' volumes (radius 0.25), as in
// the collision benchmark, so the work per shot does not depend on the crowd
constexpr float kAreaPerShot = 10.f;

// set from the command line (see main): the shot counts, and the frames each case times
std::vector<int> g_counts = {1000, 10000, 50000, 100000};
int g_frames = 300, g_drawnFrames = 60, g_warm = 30;

enum class Variant { Bare, Model, Quads };

struct Arena {
  float halfX, halfZ;
  explicit Arena(int shots) {
    // portrait, as the screen: z (the camera's up) is 16/9 of x
    float area = std::max(1, shots) * kAreaPerShot;
    halfX = 0.5f * std::sqrt(area * kWidth / kHeight);
    halfZ = halfX * kHeight / kWidth;
  }
};

// The stage's shot template, or the same without its children: shots as a gun spawns them.
engine::SceneObject* shotPrototype(engine::World& world, Variant v) {
  if (v == Variant::Model) return world.system<engine::Templates>().find("StageShot");
  std::string path = engine::content::templatePath("StageShot");
  if (!std::filesystem::is_regular_file(path)) return nullptr;
  engine::Json doc = engine::readJsonFile(path);
  doc["objects"][0].erase("children");
  engine::LoadOptions o;
  o.asTemplate = true;
  return engine::buildObjects(world, doc, path + " (bare)", o)[0];
}

// One timed frame, kept out of line so an instruction count can be limited to it
// (valgrind --toggle-collect='*swarmFrame*').
[[gnu::noinline]] void swarmFrame(engine::World& world) {
  world.step(kDt);
  benchmark::ClobberMemory();  // and no tail call, which would leave the frame before the step
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void Swarm(benchmark::State& state, Variant variant, bool drawn) {
  static bool registered = [] {
    engine::app::registerEngineTypes();
    shmup::registerGameTypes();
    return true;
  }();
  (void)registered;
  const int n = static_cast<int>(state.range(0));
  static std::unique_ptr<engine::GraphicsDevice> device;
  if (drawn && !device) {
    std::string err;
    device = engine::GraphicsDevice::createOffscreen(kWidth, kHeight, &err);
    if (!device) {
      state.SkipWithError(("no offscreen GL device, the drawn swarm is skipped: " + err).c_str());
      return;
    }
  }
  engine::content::setRoot("content");
  const int frames = drawn ? g_drawnFrames : g_frames;
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(frames));
  int64_t allocs = 0;
  size_t liveAtEnd = 0;
  int drawCalls = 0;
  for (auto _ : state) {
    engine::World world;
    auto& rs = world.system<engine::RenderSystem>();
    rs.setScreenSize({kWidth, kHeight});
    if (drawn) rs.setDevice(device.get());
    engine::SceneObject* proto = shotPrototype(world, variant);
    if (!proto) {
      state.SkipWithError("no StageShot template: run from the repository root (content/)");
      return;
    }
    Arena arena(n);
    auto& cam = world.create("Camera").addComponent<engine::Camera>();
    cam.main = true;
    cam.orthographic = true;
    // a little beyond the arena, so a shot about to wrap is still in view
    cam.orthographicSize = arena.halfZ * 1.05f + 1.f;
    cam.farClipPlane = 200;
    cam.node().setPosition({0, 50, 0});
    cam.node().setEulerAngles({90, 0, 0});
    world.create("Sun").addComponent<engine::Light>().node().setEulerAngles({55, -30, 0});
    if (variant == Variant::Quads) world.create("Shots").addComponent<engine::SwarmRenderer>();

    std::mt19937 rng(1);
    std::uniform_real_distribution<float> x(-arena.halfX, arena.halfX),
        z(-arena.halfZ, arena.halfZ), heading(0, 360);
    std::vector<engine::Ref<engine::Node>> shots;
    shots.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      engine::vec3 p{x(rng), 0, z(rng)};
      shots.emplace_back(&world.clone(*proto, p, engine::eulerToQuat({0, heading(rng), 0})).node());
    }
    // the swarm keeps its size: a shot leaving the arena comes back in on the other side
    auto wrap = [&] {
      for (auto& s : shots) {
        engine::Node* node = s.get();
        if (!node) continue;
        engine::vec3 p = node->position(), q = p;
        if (q.x < -arena.halfX) q.x += 2 * arena.halfX;
        if (q.x > arena.halfX) q.x -= 2 * arena.halfX;
        if (q.z < -arena.halfZ) q.z += 2 * arena.halfZ;
        if (q.z > arena.halfZ) q.z -= 2 * arena.halfZ;
        if (q != p) node->setPosition(q);
      }
    };
    // warm frames (each shot's start, the arrays growing) stay out of swarmFrame's count
    for (int f = 0; f < g_warm; ++f) {
      world.step(kDt);
      if (drawn) device->finish();
      wrap();
    }
    for (int f = 0; f < frames; ++f) {
      int64_t a0 = engine::app::allocationCount();
      auto t0 = std::chrono::steady_clock::now();
      swarmFrame(world);
      if (drawn) device->finish();  // the GPU's share of the frame counts too
      auto t1 = std::chrono::steady_clock::now();
      allocs += engine::app::allocationCount() - a0;
      frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      wrap();
    }
    liveAtEnd = static_cast<size_t>(
        std::count_if(shots.begin(), shots.end(), [](auto& s) { return s.get(); }));
    drawCalls = rs.drawCalls();
    rs.setDevice(nullptr);
  }
  double p50 = percentile(frameMs, 0.5);
  state.counters["frame_ms_p50"] = p50;
  state.counters["frame_ms_p90"] = percentile(frameMs, 0.9);
  state.counters["ns_per_shot"] = n > 0 ? p50 * 1e6 / n : 0;
  state.counters["allocs_per_frame"] =
      frameMs.empty() ? 0 : static_cast<double>(allocs) / frameMs.size();
  state.counters["live_shots"] = static_cast<double>(liveAtEnd);
  if (drawn) state.counters["draw_calls"] = drawCalls;
}

// "--swarm_counts=0,2000", "--swarm_frames=50", "--swarm_warm=5", "--swarm_drawn_frames=20"
bool takeFlag(std::string_view arg) {
  auto value = [&](std::string_view name) -> const char* {
    return arg.substr(0, name.size()) == name ? arg.data() + name.size() : nullptr;
  };
  if (const char* v = value("--swarm_counts=")) {
    g_counts.clear();
    for (std::string_view rest = v; !rest.empty();) {
      size_t comma = rest.find(',');
      g_counts.push_back(std::atoi(std::string(rest.substr(0, comma)).c_str()));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return true;
  }
  if (const char* v = value("--swarm_frames=")) return g_frames = std::max(1, std::atoi(v)), true;
  if (const char* v = value("--swarm_drawn_frames="))
    return g_drawnFrames = std::max(1, std::atoi(v)), true;
  if (const char* v = value("--swarm_warm=")) return g_warm = std::max(0, std::atoi(v)), true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i)
    if (!takeFlag(argv[i])) argv[kept++] = argv[i];
  argc = kept;
  struct Case {
    const char* name;
    Variant variant;
    bool drawn;
  } cases[] = {{"Swarm/bare", Variant::Bare, false},
               {"Swarm/model", Variant::Model, false},
               {"SwarmDrawn/model", Variant::Model, true},
               {"SwarmDrawn/quads", Variant::Quads, true}};
  for (const Case& c : cases) {
    auto* b = benchmark::RegisterBenchmark(c.name, Swarm, c.variant, c.drawn);
    for (int n : g_counts) b->Arg(n);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
