// A volley-heavy run: the arsenal firing every frame in each fire mode for 60 s of game time,
// with bullets leaving the screen after two seconds. Reports heap allocations per warm frame
// and nanoseconds per live bullet per frame.
#include "engine/app/Alloc.h"
#include "engine/math/Random.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/Registry.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/Bullet.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

// Writes a shot template and a one-ship scene to a temporary directory, loads the scene into a
// fresh World and steps it 3600 times with fire held or tapped. Collecting the tagged bullets and
// sending off those past z = 20 belongs to the timed part of each frame. Frames before the 300th
// run but are left out of the sums. The content root is global, so it points at the directory
// before the load and goes back to "content" before the directory is deleted.
void Volley(benchmark::State& state) {
  // A static initialiser runs once, so the types are registered once although this function runs
  // for several arguments.
  static bool registered = [] {
    engine::ui::registerUITypes();
    shmup::registerGameTypes();
    return true;
  }();
  (void)registered;
  const char* modes[] = {"fireForever", "autofire", "chargeShot"};
  // The process id keeps two runs at the same time from sharing, and deleting, one directory.
  auto dir =
      std::filesystem::temp_directory_path() / ("bench_volley_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "templates");
  std::filesystem::create_directories(dir / "scenes");
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before the scene is loaded.
  std::ofstream(dir / "templates/Shot.json")
      << R"({"objects": [{"name": "Shot", "tag": "Bullet", "components": [{"type": "Bullet", "speed": [10]}]}]})";
  // The raw string is split to insert the mode's name; the benchmark argument indexes modes, so it
  // must be 0, 1 or 2.
  std::ofstream(dir / "scenes/Volley.json") << R"({"objects": [{"name": "Ship", "tag": "Player",
      "components": [{"type": "Arsenal", "fireButtonDown": ")"
                                            << modes[state.range(0)] << R"(", "shot": "Shot",
        "fireRate": 0, "charging_unit": 100, "mainFireDispersion": 0.3, "mainFireDispersionAngle": 5,
        "mainEmitters": ["Ship/Level"]}],
      "children": [{"name": "Level", "components": [{"type": "PlayerEmitter",
        "spawnPoints": ["Ship/Level/A", "Ship/Level/B", "Ship/Level/C", "Ship/Level/D", "Ship/Level/E"]}],
        "children": [{"name": "A", "position": [-2, 0, 0]}, {"name": "B", "position": [-1, 0, 0]}, {"name": "C"},
                     {"name": "D", "position": [1, 0, 0]}, {"name": "E", "position": [2, 0, 0]}]}]}]})";
  engine::content::setRoot(dir.string());
  const float dt = 1.f / 60.f;
  const int frames = 60 * 60, warm = 60 * 5;
  double allocsPerFrame = 0, nsPerBullet = 0;
  for (auto _ : state) {
    engine::World world;
    // Every iteration starts from the same seed, so the fire modes are compared on the same random
    // sequence.
    engine::Random::global().reseed(1);
    world.system<engine::Scenes>().loadNow("Volley");
    auto* arsenal = world.find("Ship")->getComponent<shmup::Arsenal>();
    std::vector<engine::SceneObject*> live;
    // clear() keeps this capacity, so up to 4096 bullets the list itself adds nothing to the
    // allocation count.
    live.reserve(4096);
    int64_t allocs = 0;
    double ns = 0, bulletFrames = 0;
    for (int f = 0; f < frames; ++f) {
      // the charge mode taps: held for a frame, released the next
      arsenal->PressFire(state.range(0) != 2 || f % 2 == 0);
      int64_t a0 = engine::app::allocationCount();
      auto t0 = std::chrono::steady_clock::now();
      world.step(dt);
      live.clear();
      world.findAllWithTag("Bullet", live);
      for (engine::SceneObject* o : live)
        if (o->node().position().z > 20) o->getComponent<shmup::Bullet>()->ExitFromScreen();
      auto t1 = std::chrono::steady_clock::now();
      if (f >= warm) {
        allocs += engine::app::allocationCount() - a0;
        ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
        // The size was taken before the exits, so a bullet leaving in this frame still counts as
        // one bullet frame.
        bulletFrames += static_cast<double>(live.size());
      }
    }
    allocsPerFrame = static_cast<double>(allocs) / (frames - warm);
    // With no bullets in the measured frames the result is 0 instead of a division by zero.
    nsPerBullet = bulletFrames > 0 ? ns / bulletFrames : 0;
  }
  state.counters["allocs_per_frame"] = allocsPerFrame;
  state.counters["ns_per_bullet_frame"] = nsPerBullet;
  engine::content::setRoot("content");
  std::filesystem::remove_all(dir);
}
BENCHMARK(Volley)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
