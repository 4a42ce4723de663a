// The best-scores table: places taken in order, the table kept short, nothing for no result,
// a damaged entry read as the table's end; and the stage's end screens writing to it.
#include "../StageFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/store/SaveStore.h"
#include "game/stage/BestScores.h"
#include "game/stage/SceneManager.h"

#include <string>
#include <vector>

using namespace shmup;

namespace {

// Flattens what read() returns into "score stage" strings in table order, so one vector comparison
// checks the length, the order and the stage names together.
std::vector<std::string> shown() {
  std::vector<std::string> rows;
  for (const bestscores::Entry& e : bestscores::read())
    rows.push_back(std::to_string(e.score) + " " + e.stage);
  return rows;
}

TEST(BestScores, ResultsTakeTheirPlacesAndTheTableKeepsTheBestFive) {
  engine::SaveStore::openShared(":memory:");
  struct Step {
    int score;
    const char* stage;
    int place;
  };
  // The rows run against one table, so each place depends on the rows before it; places count from
  // 0 and -1 means not kept. After "D" the table holds 900, 500, 300, 300, so 100 takes the fifth
  // and last place, 50 finds no room, and 1000 enters at 0 and pushes "E" out.
  const Step steps[] = {
      {500, "A", 0},     {300, "B", 1}, {900, "C", 0},  {0, "none", -1},
      {-40, "none", -1}, {300, "D", 3},  // a tie goes below the result that was there first
      {100, "E", 4},     {50, "F", -1}, {1000, "G", 0},  // the full table drops its last
  };
  for (const Step& s : steps)
    EXPECT_EQ(bestscores::record(s.score, s.stage), s.place) << s.score << " " << s.stage;
  EXPECT_EQ(shown(), (std::vector<std::string>{"1000 G", "900 C", "500 A", "300 B", "300 D"}));
}

TEST(BestScores, ADamagedPlaceEndsTheTableAndIsWrittenOverCleanly) {
  engine::SaveStore& store = engine::SaveStore::openShared(":memory:");
  bestscores::record(800, "A");
  bestscores::record(600, "B");
  // Ranks in the keys count from 0, so this spoils the 600 of "B" and leaves the 800 above it
  // readable.
  store.setString("rank.1.score", "lots");  // another type than the table writes
  EXPECT_EQ(shown(), (std::vector<std::string>{"800 A"}));
  // 200 is less than the spoiled 600 and still gets place 1, because the table now ends after its
  // first entry.
  EXPECT_EQ(bestscores::record(200, "C"), 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"800 A", "200 C"}));
}

// Components name their targets by path, such as "Canvas/Game/Score", so renaming an object here
// means changing each path that leads to it.
const char* kStage = R"({ "objects": [
  { "name": "Camera", "position": [0, 0, -10], "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Game", "children": [
      { "name": "Score", "components": [ { "type": "RectNode" }, { "type": "Text" } ] } ] },
    { "name": "Start" }, { "name": "Pause" }, { "name": "Win" }, { "name": "Over" },
    { "name": "Popups" } ] },
  { "name": "Pool", "children": [
    { "name": "Popup", "active": false, "components": [ { "type": "RectNode" }, { "type": "Text" },
      { "type": "FloatingScore", "myText": "Pool/Popup" } ] } ] },
  { "name": "Manager", "components": [ { "type": "SceneManager", "audioEffectsVolume": 1,
      "startScreen": "Canvas/Start", "gameScreen": "Canvas/Game", "pauseScreen": "Canvas/Pause",
      "winScreen": "Canvas/Win", "gameOverScreen": "Canvas/Over", "gameSceneTransform": "Canvas/Popups",
      "scoreText": "Canvas/Game/Score", "scoreGarbage": "Pool", "initialSceneStatus": "Playing" } ] },
  { "name": "Shot", "components": [ { "type": "AudioSource" }, { "type": "AudioFXVolume" } ] },
  { "name": "Enemy" } ] })";

TEST(BestScores, EachStageEndKeepsItsScoreCountedUpOrNot) {
  struct Case {
    bool win;
    int frames;  // after the last gain: 0 ends mid count-up
  };
  for (Case c : {Case{true, 60}, Case{false, 60}, Case{true, 0}, Case{false, 0}}) {
    stagetest::StageWorld s;
    s.load(kStage);
    s.frames(1);
    SceneManager& m = s.component<SceneManager>("Manager");
    m.GainScore(1200, s.find("Enemy").node());
    s.frames(40);
    // The total is 1200 + 300 = 1500. With 0 frames the stage ends straight after this gain, and
    // the full 1500 must still be recorded.
    m.GainScore(300, s.find("Enemy").node());
    s.frames(c.frames);
    if (c.win)
      m.Win();
    else
      m.GameOver();
    const std::vector<bestscores::Entry> table = bestscores::read();
    // An ASSERT, since table[0] below would read past the end of an empty table.
    ASSERT_EQ(table.size(), 1u) << c.win << c.frames;
    EXPECT_EQ(table[0].score, 1500) << c.win << c.frames;
  }
}

TEST(StageEffectsVolume, TheKeptVolumeScalesTheEffectsBusOverTheStagesOwnLevel) {
  struct Case {
    bool stored;
    float value;
    float bus;  // the effects bus of the mix
  };
  // nothing kept yet: the settings' default
  for (Case c :
       {Case{false, 0, 0.8f}, Case{true, 0.25f, 0.25f}, Case{true, 7, 1}, Case{true, -1, 0}}) {
    stagetest::StageWorld s;
    if (c.stored) engine::SaveStore::shared().setFloat(SceneManager::kEffectsVolumeKey, c.value);
    s.load(kStage);
    s.frames(1);
    // the stage's level stays the scene's, so the kept volume is applied once, by the bus
    EXPECT_FLOAT_EQ(s.component<SceneManager>("Manager").audioEffectsVolume, 1) << c.value;
    EXPECT_FLOAT_EQ(s.component<engine::AudioSource>("Shot").volume(), 1) << c.value;
    EXPECT_FLOAT_EQ(engine::AudioSystem::of(s.world).busVolume(engine::AudioBus::Effects), c.bus)
        << c.value;
  }
}

}  // namespace
