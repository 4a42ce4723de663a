// The engine's mix: the master limiter (transparent below its ceiling, never at full scale,
// smooth), the buses' volumes over every voice, and the kept volumes reaching a world's mix.
#include "engine/audio/Mixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace engine;

namespace {

constexpr int kRate = AudioClip::kSampleRate;

// interleaved stereo frames of a sine of `amp` at `hz`, the same on both sides
std::vector<float> sine(float amp, float hz, int frames) {
  std::vector<float> v(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    float s = amp * std::sin(2 * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kRate);
    v[2 * i] = v[2 * i + 1] = s;
  }
  return v;
}

float peakOf(const std::vector<float>& v) {
  float p = 0;
  for (float s : v) p = std::max(p, std::abs(s));
  return p;
}

TEST(Limiter, PassesNormalLevelsUntouchedAndOnlyDelaysThem) {
  Limiter lim(kRate);
  std::vector<float> in = sine(0.9f, 440, kRate / 2);
  std::vector<float> out = in;
  lim.process(out.data(), static_cast<int>(out.size() / 2));
  const size_t d = static_cast<size_t>(lim.latency()) * 2;
  for (size_t i = 0; i < d; ++i) ASSERT_EQ(out[i], 0.f);
  for (size_t i = d; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - d]) << i;
  EXPECT_EQ(lim.gain(), 1.f);
}

TEST(Limiter, NothingLeavesAtFullScaleAndTheGainMovesSmoothly) {
  struct Case {
    const char* what;
    std::vector<float> in;
  };
  std::vector<float> spike(2000 * 2, 0.1f);
  spike[1000 * 2] = 12.f;  // one wild sample in a quiet passage
  std::vector<float> steps = sine(0.5f, 220, 8000);
  for (size_t i = 4000; i < steps.size(); ++i) steps[i] *= 6;  // a sudden blast
  std::vector<float> oneSide = sine(0.3f, 330, 4000);
  for (size_t i = 0; i < oneSide.size(); i += 2) oneSide[i] = 3.f;  // the left pinned loud
  const Case cases[] = {{"a sine twice full scale", sine(2.f, 440, 8000)},
                        {"a low sine four times full scale", sine(4.f, 55, 20000)},
                        {"a spike", spike},
                        {"a quiet sine that turns loud", steps},
                        {"one side far past full scale", oneSide}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Limiter lim(kRate);
    const int window = lim.latency() + 1;
    std::vector<float> out = c.in;
    float last = 1, biggestStep = 0;
    for (size_t f = 0; f < out.size() / 2; ++f) {
      lim.process(&out[f * 2], 1);
      biggestStep = std::max(biggestStep, std::abs(lim.gain() - last));
      last = lim.gain();
    }
    EXPECT_LE(peakOf(out), Limiter::kCeiling + 1e-5f);
    EXPECT_GT(peakOf(out), 0.5f * Limiter::kCeiling);  // limited, not muted
    // no frame's gain jumps: it slides down over the look-ahead window at the least
    EXPECT_LE(biggestStep, 1.f / static_cast<float>(window) + 1e-4f);
  }
}

TEST(Limiter, ComesBackToUnityAfterALoudPassage) {
  Limiter lim(kRate);
  std::vector<float> loud = sine(3.f, 440, kRate / 4);
  lim.process(loud.data(), kRate / 4);
  EXPECT_LT(lim.gain(), 0.5f);
  std::vector<float> calm = sine(0.5f, 440, kRate * 2);
  lim.process(calm.data(), kRate * 2);
  EXPECT_EQ(lim.gain(), 1.f);
  // the last half second is the calm sine itself again, unscaled
  const size_t d = static_cast<size_t>(lim.latency()) * 2;
  std::vector<float> again = sine(0.5f, 440, kRate * 2);
  for (size_t i = calm.size() - kRate; i < calm.size(); ++i)
    ASSERT_FLOAT_EQ(calm[i], again[i - d]) << i;
}

// a clip holding one value throughout, so a mix's level reads off directly
AudioClip& steady(const char* name, float value, AudioBus bus) {
  AudioClip& c = audio::addClip(
      std::make_unique<AudioClip>(name, std::vector<float>(static_cast<size_t>(kRate), value)));
  return c.setBus(bus);
}

// the level of the mix once the limiter's look-ahead has passed
float levelAfter(Mixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.render(out.data(), frames);
  return out.back();
}

TEST(Mixer, EachBusScalesItsVoicesAndAutoFollowsTheClip) {
  AudioClip& song = steady("MixTestSong", 0.25f, AudioBus::Music);
  AudioClip& blip = steady("MixTestBlip", 0.25f, AudioBus::Effects);
  struct Case {
    float music, effects;
    AudioBus songOn;  // where the song is sent
    float level;
  };
  for (Case c : {Case{1, 1, AudioBus::Auto, 0.5f}, Case{0, 1, AudioBus::Auto, 0.25f},
                 Case{0.5f, 0, AudioBus::Auto, 0.125f}, Case{0, 0, AudioBus::Auto, 0},
                 Case{0, 1, AudioBus::Effects, 0.5f}, Case{1, 0, AudioBus::Effects, 0}}) {
    Mixer m(kRate, 8, Mixer::Samples::OnRender);
    m.setBusVolume(AudioBus::Music, c.music);
    m.setBusVolume(AudioBus::Effects, c.effects);
    m.play(song, 1, true, c.songOn);
    m.play(blip, 1, true, AudioBus::Auto);
    EXPECT_NEAR(levelAfter(m, 2000), c.level, 1e-6f) << c.music << " " << c.effects;
  }
}

TEST(Mixer, VoicesRunOutPauseAndStopByTheirIds) {
  Mixer m(kRate, 2, Mixer::Samples::OnRender);
  AudioClip& blip = steady("MixTestShort", 0.5f, AudioBus::Effects);
  VoiceId once = m.play(blip, 1, false, AudioBus::Auto);
  VoiceId loop = m.play(blip, 0.5f, true, AudioBus::Auto);
  EXPECT_EQ(m.play(blip, 1, false, AudioBus::Auto), 0u);  // both voices busy
  m.pause(loop);
  std::vector<float> out(static_cast<size_t>(kRate + 10) * 2);
  m.render(out.data(), kRate + 10);  // a second: the clip's length
  EXPECT_EQ(m.voiceCount(), 1);      // the one-shot ran out, the paused loop waits
  m.resume(loop);
  EXPECT_NEAR(levelAfter(m, 1000), 0.25f, 1e-6f);
  m.stop(once);  // stale: ignored
  m.stop(loop);
  EXPECT_EQ(m.voiceCount(), 0);
  EXPECT_EQ(levelAfter(m, 1000), 0.f);
}

TEST(AudioSystem, KeptVolumesReachEverySourceWhenTheyChange) {
  registerAudioTypes();
  AudioClip& song = steady("MixTestKeptSong", 0.4f, AudioBus::Music);
  AudioClip& shot = steady("MixTestKeptShot", 0.4f, AudioBus::Effects);
  uint64_t version = 1;
  float kept[2] = {0, 0};  // music, effects
  int reads = 0;
  AudioSystem::setBusVolumeSource({[&] { return version; },
                                   [&](AudioBus b) {
                                     ++reads;
                                     return kept[b == AudioBus::Music ? 0 : 1];
                                   }});
  {
    World world;
    SceneObject& o = world.create("Speaker");
    AudioSource& music = o.addComponent<AudioSource>();
    music.loop = true;
    music.setClip(&song);
    music.play();
    AudioSource& sfx = world.create("Gun").addComponent<AudioSource>();
    sfx.playOnAwake = false;
    sfx.playOneShot(&shot, 1);
    Mixer& mix = AudioSystem::of(world).backend().mixer();
    world.step(1 / 60.f);
    EXPECT_EQ(levelAfter(mix, 1000), 0.f);  // both kept at 0 from the start
    int readsBefore = reads;
    for (int i = 0; i < 10; ++i) world.step(1 / 60.f);
    EXPECT_EQ(reads, readsBefore);  // nothing changed: nothing read again
    kept[0] = 1;
    kept[1] = 0.5f;
    ++version;
    world.step(1 / 60.f);
    EXPECT_FLOAT_EQ(AudioSystem::of(world).busVolume(AudioBus::Music), 1.f);
    EXPECT_NEAR(levelAfter(mix, 1000), 0.4f + 0.2f, 1e-6f);
  }
  AudioSystem::setBusVolumeSource({});
}

TEST(AudioSystem, ADelayedSourceStartsInAWorldWhereNothingElseSounds) {
  registerAudioTypes();
  AudioClip& song = steady("MixTestDelayed", 0.3f, AudioBus::Music);
  World world;
  AudioSource& s = world.create("Speaker").addComponent<AudioSource>();
  s.playOnAwake = false;
  s.setClip(&song);
  s.playDelayed(0.5f);
  for (int i = 0; i < 45; ++i) world.step(1 / 60.f);
  EXPECT_NEAR(s.time(), 0.25f, 1e-3f);
  EXPECT_EQ(AudioSystem::of(world).backend().voiceCount(), 1);
}

}  // namespace
