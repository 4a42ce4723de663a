// Input scripts at scale: parsing a script of many lines that mix frame and time marks, and
// replaying one frame that holds many distinct touches.
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::string mixedScript(int lines) {
  std::string text;
  // The longest lines take 29 and 22 characters, about 25.5 on average, so 28 per line avoids
  // regrowth.
  text.reserve(static_cast<size_t>(lines) * 28);
  for (int i = 0; i < lines; ++i) {
    if (i % 2)
      text += "@" + std::to_string((i * 7919) % 100000) + " key space down\n";
    else
      text += "@t=" + std::to_string((i * 104729) % 100000) + ".5 axis Horizontal 1\n";
  }
  return text;
}

void BM_ParseMixedMarks(benchmark::State& state) {
  std::string text = mixedScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    InputScript s = InputScript::parse(text);
    benchmark::DoNotOptimize(s.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseMixedMarks)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DistinctTouchesInOneFrame(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += "@0 touch " + std::to_string(i) + " begin 1 2\n";
  // The moves come after all the begins, so every touch has already begun when the first move is
  // applied.
  for (int i = 0; i < state.range(0); ++i) text += "@0 touch " + std::to_string(i) + " move 3 4\n";
  InputScript script = InputScript::parse(text);
  for (auto _ : state) {
    // Each iteration replays into a new world with a new backend, so no touches carry over.
    // Building both is part of the measured time.
    World w;
    Input& in = w.system<Input>();
    ScriptedInput backend(script);
    in.beginFrame();
    backend.poll(in, 0, 0);
    benchmark::DoNotOptimize(in.touchCount());
  }
  // Two events per touch, a begin and a move: 200000 items for 100000 touches.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_DistinctTouchesInOneFrame)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
