// Per-frame costs of the platform rooms: an input frame, random draws, number formatting and
// a save-store write (each write is a transaction on disk, so it stays out of frames).
#include "engine/input/Input.h"
#include "engine/math/Format.h"
#include "engine/math/Random.h"
#include "engine/store/SaveStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

using namespace engine;

static void BM_InputFrame(benchmark::State& state) {
  Input in;
  float x = 0;
  for (auto _ : state) {
    in.beginFrame();
    in.apply(InputEvent::keyEvent(Key::Left, true));
    in.apply(InputEvent::pointer(x, 100));
    in.apply(InputEvent::touch(1, TouchPhase::Began, x, 10));
    in.apply(InputEvent::touch(1, TouchPhase::Ended, x, 10));
    // Shifting x gives the pointer a new position in the next frame, so the mouse axis has
    // movement to report.
    x += 1;
    benchmark::DoNotOptimize(in.getAxis("Horizontal") + in.getAxis(InputAxis::MouseX));
    benchmark::DoNotOptimize(in.getButton(VirtualButton::Fire1) || in.getKeyDown("escape"));
    // Released at the end so that the next iteration's key event is a fresh press and not a repeat
    // of a held key.
    in.apply(InputEvent::keyEvent(Key::Left, false));
  }
}
BENCHMARK(BM_InputFrame);

// One iteration makes all three draws, so the reported time is their sum. The fixed seed repeats
// the same sequence on each run.
static void BM_RandomDraws(benchmark::State& state) {
  Random r(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.range(-1.f, 1.f));
    benchmark::DoNotOptimize(r.range(0, 10));
    benchmark::DoNotOptimize(r.insideUnitSphere());
  }
}
BENCHMARK(BM_RandomDraws);

static void BM_FormatScore(benchmark::State& state) {
  double v = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatNumber(v, "n0"));
    // The value changes each time, so the text differs and gains digits as the run goes on: 0,
    // 137, 274, and 1096 at the ninth call.
    v += 137;
  }
}
BENCHMARK(BM_FormatScore);

static void BM_SaveStoreWrite(benchmark::State& state) {
  // The process id keeps runs going on at the same time from sharing a file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("bench_platform_save_" + std::to_string(::getpid()) + ".db"))
                         .string();
  // Clears a file left under the same name, so the store starts out empty.
  std::filesystem::remove(path);
  {
    // The inner scope destroys the store before its file is removed below.
    SaveStore s(path);
    int i = 0;
    for (auto _ : state) s.setInt("ammo", i++);
  }
  std::filesystem::remove(path);
}
// A fixed count bounds the number of disk transactions, which the library would otherwise choose
// from the timing.
BENCHMARK(BM_SaveStoreWrite)->Iterations(200);

BENCHMARK_MAIN();
