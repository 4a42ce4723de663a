// What the player hears of the real stage, run headless as `./play --headless --autopilot`
// runs it: the silent backend's mix rendered frame by frame at the player's kept volumes.
// Volumes kept at 0 leave it silent; at full volume the busiest moments never reach full
// scale. And a delayed sound starts on time in a scene where nothing else sounds.
#include "../StageFixture.h"

#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/store/SaveStore.h"
#include "game/menus/SaveLoad.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Heard {
  float peak = 0;
  int mostVoices = 0;  // the most sounding at once: the run was not quiet by itself
  bool started = false;
};

struct TempDir {
  fs::path dir;
  TempDir() {
    dir = fs::temp_directory_path() / ("shmup-mix-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// `seconds` of the stage flown by the pilot, with the volumes kept in the store it starts from
Heard hearStage(float music, float effects, float seconds) {
  stagetest::StageWorld::registerTypes();
  TempDir tmp;
  const std::string save = (tmp.dir / "save.db").string();
  {
    engine::SaveStore& store = engine::SaveStore::openShared(save);
    store.setFloat(shmup::VolumeSettings::kMusicKey, music);
    store.setFloat(shmup::VolumeSettings::kEffectsKey, effects);
  }
  engine::app::Options o;
  o.headless = true;
  o.autopilot = true;
  o.seed = 1;
  o.seconds = seconds;
  o.content = stagetest::shippedContent();
  o.scene = "04_StageStart";
  o.savePath = save;
  engine::app::Runner runner(o);
  Heard h;
  h.started = runner.start();
  EXPECT_TRUE(h.started) << runner.error();
  if (!h.started) return h;
  engine::AudioBackend& backend = engine::AudioSystem::of(runner.world()).backend();
  std::vector<float> block;
  while (runner.frame()) {
    h.mostVoices = std::max(h.mostVoices, backend.voiceCount());
    // the frame's share of sound, as a device would pull it
    const int frames = static_cast<int>(std::lround(o.dt * backend.mixer().sampleRate()));
    block.resize(static_cast<size_t>(frames) * 2);
    backend.mixer().render(block.data(), frames);
    for (float s : block) h.peak = std::max(h.peak, std::abs(s));
  }
  engine::SaveStore::openShared(":memory:");
  return h;
}

TEST(StageMix, VolumesKeptAtZeroLeaveTheStageSilent) {
  Heard h = hearStage(0, 0, 12);
  ASSERT_TRUE(h.started);
  EXPECT_GT(h.mostVoices, 3);  // music, shots, hits and lasers were playing
  EXPECT_EQ(h.peak, 0.f);
}

TEST(StageMix, AtFullVolumeNoSampleReachesFullScale) {
  Heard h = hearStage(1, 1, 12);
  ASSERT_TRUE(h.started);
  EXPECT_GT(h.peak, 0.3f);  // loud, not muted
  EXPECT_LE(h.peak, engine::Limiter::kCeiling + 1e-5f);
  EXPECT_LT(h.peak, 1.f);
}

TEST(StageMix, ADelayedSoundInAnOtherwiseSilentSceneStartsOnTime) {
  stagetest::StageWorld::registerTypes();
  TempDir tmp;
  const fs::path scene = tmp.dir / "Delayed.json";
  // AudioDelay starts its source nine seconds in; nothing else in the scene touches sound
  std::ofstream(scene) << R"({ "objects": [ { "name": "Speaker", "components": [
      { "type": "AudioSource", "clip": "MusicTitle", "playOnAwake": false },
      { "type": "AudioDelay" } ] } ] })";
  engine::app::Options o;
  o.headless = true;
  o.seconds = 10;
  o.content = stagetest::shippedContent();
  o.scene = scene.string();
  engine::app::Runner runner(o);
  ASSERT_TRUE(runner.start()) << runner.error();
  while (runner.frame()) {
  }
  engine::SceneObject* speaker = engine::findByPath(runner.world(), "Speaker");
  ASSERT_NE(speaker, nullptr);
  const engine::AudioSource& src = *speaker->getComponent<engine::AudioSource>();
  EXPECT_TRUE(src.isPlaying());
  EXPECT_NEAR(src.time(), 1.f, 0.05f);
  EXPECT_EQ(engine::AudioSystem::of(runner.world()).backend().voiceCount(), 1);
}

}  // namespace
