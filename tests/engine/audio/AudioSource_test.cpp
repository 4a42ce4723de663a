// Audio sources on the silent backend: the state runs on the game clock, as it does in
// headless runs; one-shots overlap; delays, pauses, loops and the time scale.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// One step is a sixtieth of a second, so times turn into frame counts: the 0.5 s clip ends on
// frame 30, the 0.1 s one on frame 6, and a delay of 1 s on frame 60.
constexpr float kDt = 1 / 60.f;

// The lookups keep a second test in the same process from adding a name twice. Neither clip gets
// samples, since these tests only need lengths. The result exists only so that a field initialiser
// can make the call.
bool addTestClips() {
  registerAudioTypes();
  if (!audio::findClip("Half")) audio::addClip(std::make_unique<AudioClip>("Half", 0.5f, nullptr));
  if (!audio::findClip("Beep")) audio::addClip(std::make_unique<AudioClip>("Beep", 0.1f, nullptr));
  return true;
}

// Fields initialise in declaration order, and that order matters: the clips must be registered
// before half and beep dereferences what findAsset returns, and the world and its object must
// exist before make() adds the source. Each test gets a new world, while the clips are shared
// through the registry.
struct AudioTest : ::testing::Test {
  bool clipsAdded = addTestClips();
  World world;
  SceneObject& obj = world.create("Speaker");
  AudioSource& source = make();
  AudioClip& half = *AudioClip::findAsset("Half");
  AudioClip& beep = *AudioClip::findAsset("Beep");

  AudioSource& make() {
    AudioSource& s = obj.addComponent<AudioSource>();
    // Turned off at once, so that a source sounds only when a test starts it.
    s.playOnAwake = false;
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  // Counts what the backend holds, which can differ from the source's own state: a source waiting
  // out a delay reports playing with no voice yet.
  int voices() { return AudioSystem::of(world).backend().voiceCount(); }
};

TEST_F(AudioTest, ClipPlaysForItsLengthOnTheGameClock) {
  source.setClip(&half);
  source.play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(voices(), 1);
  // 29 frames are about 0.483 s, one step short of the end.
  frames(29);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 29 * kDt, 1e-5);
  frames(1);  // 0.5 s have passed
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.f);
  EXPECT_EQ(voices(), 0);

  // at half speed it takes twice the frames
  world.clock().setTimeScale(0.5f);
  source.play();
  // Each frame now adds 1/120 s, so 59 frames reach about 0.492 s and the 60th reaches 0.5 s.
  frames(59);
  EXPECT_TRUE(source.isPlaying());
  frames(1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, PauseHoldsThePositionAndUnPauseGoesOn) {
  source.setClip(&half);
  source.play();
  frames(12);
  source.pause();
  EXPECT_TRUE(source.isPaused());
  EXPECT_FALSE(source.isPlaying());
  float held = source.time();
  // Two seconds, four times the clip's length: a position that still advanced would show here.
  frames(120);
  EXPECT_FLOAT_EQ(source.time(), held);
  source.unPause();
  EXPECT_TRUE(source.isPlaying());
  frames(17);
  EXPECT_TRUE(source.isPlaying());
  frames(1);  // 12 + 18 frames of play in all
  EXPECT_FALSE(source.isPlaying());
  source.unPause();  // nothing to resume
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingAndWrapsItsTime) {
  source.setClip(&half);
  source.loop = true;
  source.play();
  frames(75);  // 1.25 s: two and a half times round
  EXPECT_TRUE(source.isPlaying());
  // 1.25 s less two full rounds of 0.5 s leaves 0.25 s.
  EXPECT_NEAR(source.time(), 0.25f, 1e-4f);
  EXPECT_EQ(voices(), 1);  // one looping voice, not a new one each time round
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(voices(), 0);
}

TEST_F(AudioTest, TimeScaleZeroHoldsSourcesUnlessTheyIgnoreIt) {
  SceneObject& menu = world.create("Menu");
  AudioSource& click = menu.addComponent<AudioSource>();
  click.playOnAwake = false;
  click.ignoreTimeScale = true;
  click.setClip(&half);
  source.setClip(&half);
  source.play();
  click.play();
  // Set after both sources have started, so the scale has to act on voices already playing.
  world.clock().setTimeScale(0);
  frames(30);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.f);
  EXPECT_FALSE(click.isPlaying());  // ran its 0.5 s on real time
  world.clock().setTimeScale(1);
  // The full 30 frames are needed, because the held source is still at position 0.
  frames(30);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, DelayedPlayWaitsThenPlaysItsLength) {
  source.setClip(&half);
  source.playDelayed(1.f);
  // A pending start already counts as playing, though no voice exists until the delay is over.
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(voices(), 0);
  frames(59);
  EXPECT_EQ(voices(), 0);
  EXPECT_EQ(source.time(), 0.f);
  frames(1);
  EXPECT_EQ(voices(), 1);
  // The frame that ended the delay used up none of the clip, so it still takes 29 + 1 frames from
  // there.
  frames(29);
  EXPECT_TRUE(source.isPlaying());
  frames(1);
  EXPECT_FALSE(source.isPlaying());

  source.playDelayed(1.f);
  frames(10);
  source.stop();  // a stop cancels the pending start
  // With the 10 frames before the stop this makes 70, past the 60 at which the cancelled start was
  // due. Had it survived, the clip would still be playing now.
  frames(60);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(voices(), 0);
}

TEST_F(AudioTest, OneShotsOverlapAndLeaveTheClipAlone) {
  source.setClip(&half);
  source.loop = true;
  source.play();
  source.playOneShot(&beep, 0.5f);
  frames(2);
  source.playOneShot(&beep);
  EXPECT_EQ(source.oneShotsPlaying(), 2);
  // The looping clip and two beeps, each with a voice of its own.
  EXPECT_EQ(voices(), 3);
  EXPECT_EQ(source.getClip(), &half);
  frames(4);  // the first beep has run its 0.1 s
  EXPECT_EQ(source.oneShotsPlaying(), 1);
  // The second beep began on frame 2, so its six frames end on frame 8.
  frames(2);
  EXPECT_EQ(source.oneShotsPlaying(), 0);
  EXPECT_TRUE(source.isPlaying());
  source.playOneShot(nullptr);  // no clip: nothing
  EXPECT_EQ(source.oneShotsPlaying(), 0);
}

TEST_F(AudioTest, PlayOnAwakeVolumeClampAndDisabling) {
  SceneObject& o = world.create("Music");
  // Inactive before the component is added, so the clip and loop flag are in place by the time
  // activation starts playback.
  o.setActive(false);
  AudioSource& music = o.addComponent<AudioSource>();
  music.setClip(&half);
  music.loop = true;
  EXPECT_FALSE(music.isPlaying());
  o.setActive(true);  // playOnAwake is on by default
  EXPECT_TRUE(music.isPlaying());
  music.setVolume(3);
  EXPECT_EQ(music.volume(), 1.f);
  music.setVolume(-1);
  EXPECT_EQ(music.volume(), 0.f);
  o.setActive(false);
  EXPECT_FALSE(music.isPlaying());
  EXPECT_EQ(voices(), 0);
}

TEST_F(AudioTest, PlayWithoutAClipDoesNothing) {
  source.play();
  source.playDelayed(1);
  // Long enough for the 60-frame delay to run out, so a late start without a clip would be caught
  // as well.
  frames(70);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(voices(), 0);
}

// Clips made of each building block, registered by name the way a game registers its sounds.
const std::pair<const char*, float> kSynthTestClips[] = {
    {"SynthSquareSweep", 0.12f}, {"SynthSawSweep", 0.16f},  {"SynthTriSweep", 0.09f},
    {"SynthSineSweep", 0.05f},   {"SynthNoiseBurst", 0.1f}, {"SynthArpeggio", 0.32f},
    {"SynthSong", 8.f},
};

// More than one test calls this; a repeat is harmless because registering a known name keeps the
// existing clip. The lengths must match those in kSynthTestClips, which the test below compares.
void registerSynthTestClips() {
  using V = std::vector<float>;
  audio::registerClip("SynthSquareSweep", 0.12f,
                      [](V& o, int r) { synth::sweep(o, r, 1400, 500, 0.35f, synth::square); });
  audio::registerClip("SynthSawSweep", 0.16f,
                      [](V& o, int r) { synth::sweep(o, r, 700, 250, 0.35f, synth::saw); });
  audio::registerClip("SynthTriSweep", 0.09f,
                      [](V& o, int r) { synth::sweep(o, r, 1200, 700, 0.3f, synth::tri); });
  audio::registerClip("SynthSineSweep", 0.05f,
                      [](V& o, int r) { synth::sweep(o, r, 2200, 1800, 0.3f, synth::sine); });
  audio::registerClip("SynthNoiseBurst", 0.1f,
                      [](V& o, int r) { synth::noiseBurst(o, r, 21, 900, 200, 0.6f); });
  audio::registerClip("SynthArpeggio", 0.32f, [](V& o, int r) {
    synth::arpeggio(o, r, {76, 81, 88}, 0.08f, 0.3f);
  });
  audio::registerClip("SynthSong", 8.f, [](V& o, int r) {
    synth::music(o, r, {{57, 53, 60, 55}, true, 0.06f, 0.06f});
  });
}

TEST_F(AudioTest, SynthesisedClipsAreRegisteredWithTheirLengths) {
  registerSynthTestClips();
  for (auto [name, seconds] : kSynthTestClips) {
    SCOPED_TRACE(name);
    AudioClip* c = AudioClip::findAsset(name);
    // Stops the test on a missing clip, which also lets the second loop dereference its lookups
    // unchecked.
    ASSERT_NE(c, nullptr);
    EXPECT_GT(c->length(), 0.f);
    EXPECT_FLOAT_EQ(c->length(), seconds);
  }
  // samples wait for the first play that needs them; every sound is audible and in [-1, 1]
  for (auto [name, seconds] : kSynthTestClips) {
    SCOPED_TRACE(name);
    AudioClip* c = AudioClip::findAsset(name);
    const auto& s = c->samples();
    // Rounded rather than truncated, as a float product just under a whole number would otherwise
    // lose a sample.
    EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(c->length() * AudioClip::kSampleRate)));
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.f);
  }
  EXPECT_EQ(AudioClip::findAsset("NoSuchSound"), nullptr);
}

TEST_F(AudioTest, RegisteringANameAgainKeepsTheClipThere) {
  AudioClip& first = audio::registerClip(
      "Twice", 0.2f, [](std::vector<float>& o, int) { o.assign(o.size(), 0.5f); });
  // Both the longer length and the null generator are dropped: the clip stays 0.2 s long and its
  // samples still come from the first generator.
  AudioClip& again = audio::registerClip("Twice", 1.f, nullptr);
  EXPECT_EQ(&first, &again);
  EXPECT_FLOAT_EQ(AudioClip::findAsset("Twice")->length(), 0.2f);
  EXPECT_FLOAT_EQ(first.samples().front(), 0.5f);
}

TEST(SdlMixerBackend, PlaysAndStopsVoicesOnTheDummyDevice) {
  // SDL's dummy driver stands in for a sound card; without any device the backend says so
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The driver variable has to be set before this, as SDL reads it when audio opens. The 0 passed
  // to setenv leaves a driver already chosen in the environment alone.
  auto b = SdlMixerBackend::create();
  if (!b) GTEST_SKIP() << "no audio device here";
  registerSynthTestClips();
  AudioClip* shot = AudioClip::findAsset("SynthSquareSweep");
  VoiceId a = b->play(*shot, 0.5f, false);
  VoiceId c = b->play(*shot, 1.f, true);
  // Id 0 means that no voice was started.
  ASSERT_NE(a, 0u);
  ASSERT_NE(c, 0u);
  EXPECT_NE(a, c);
  EXPECT_EQ(b->voiceCount(), 2);
  b->pause(c);
  b->stop(c);
  b->stop(c);  // a stale id is ignored
  // The repeated stop must not take the other voice with it.
  EXPECT_EQ(b->voiceCount(), 1);
  b->stop(a);
  EXPECT_EQ(b->voiceCount(), 0);
}

}  // namespace
