// The engine's mix as a device's audio thread pulls it: one 1024-frame block with 1, 8 and 32
// voices sounding (half of them looping music, half effects), buses and limiter included, and
// the limiter alone on a loud block.
#include "engine/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kBlock = 1024;

AudioClip& benchClip(const char* name, AudioBus bus) {
  if (AudioClip* c = audio::findClip(name)) return *c;
  std::vector<float> s(static_cast<size_t>(AudioClip::kSampleRate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = 0.6f * std::sin(static_cast<float>(i) * 0.0627f);  // about 440 Hz
  return audio::addClip(std::make_unique<AudioClip>(name, std::move(s))).setBus(bus);
}

void BM_MixBlock(benchmark::State& state) {
  AudioClip& song = benchClip("BenchSong", AudioBus::Music);
  AudioClip& shot = benchClip("BenchShot", AudioBus::Effects);
  Mixer mixer(AudioClip::kSampleRate, 64, Mixer::Samples::OnPlay);
  const int voices = static_cast<int>(state.range(0));
  for (int i = 0; i < voices; ++i) mixer.play(i % 2 ? shot : song, 0.7f, true, AudioBus::Auto);
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    mixer.render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32);

void BM_LimiterLoudBlock(benchmark::State& state) {
  Limiter limiter(AudioClip::kSampleRate);
  std::vector<float> loud(kBlock * 2);
  for (int i = 0; i < kBlock; ++i)
    loud[2 * i] = loud[2 * i + 1] = 3 * std::sin(static_cast<float>(i) * 0.0627f);
  std::vector<float> block(loud.size());
  for (auto _ : state) {
    block = loud;
    limiter.process(block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_LimiterLoudBlock);

}  // namespace

BENCHMARK_MAIN();
