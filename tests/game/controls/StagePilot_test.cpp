// The game's pilot, run as --autopilot runs it: it starts a stage from its menu, fires, stays
// clear of a stream of shots aimed at it that hits a ship standing still, picks up a bonus,
// and plays the same way twice. The title screen hands over to it when left alone and takes
// back at the player's first key.
#include "../StageFixture.h"

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/arsenal/Arsenal.h"
#include "game/menus/MenuFlow.h"
#include "game/stage/PlayerShip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;
using engine::Json;

namespace {

// The wave stage without its waves and gunners: a gun at the top that no shot harms fires bursts
// of slow shots at the ship, turning to follow it, and one power-up waits at the side.
Json rangeScene(const std::string& inputType) {
  Json scene = engine::readJsonFile(stagetest::shippedContent() + "/scenes/WaveStage.json");
  for (Json& o : scene["objects"]) {
    if (o["name"] == "Player")
      for (Json& c : o["components"])
        if (c["type"] == "PlayerController") c["inputType"] = inputType;
    if (o["name"] == "Manager")
      for (Json& c : o["components"])
        if (c["type"] == "SceneManager") c.erase("enemyEmitterManager");
    if (o["name"] != "Stage") continue;
    Json kept = Json::array();
    for (Json& child : o["children"]) {
      const std::string name = child["name"];
      if (name == "Waves" || name == "Schedule" || name == "Gunners") continue;
      if (name == "Bonuses") {
        Json bonuses = Json::array();
        for (Json& b : child["children"])
          if (b["name"] == "Power") bonuses.push_back(b);
        child["children"] = bonuses;
      }
      kept.push_back(child);
    }
    kept.push_back(Json::parse(R"({"name": "Aimer", "position": [0, 0, 9], "components": [
      {"type": "EnemyFollowPlayer", "Player": "Player", "movementSpeed": 0},
      {"type": "Enemy", "vulnerable": false, "destroyable": false, "hp": 6,
       "avatarColliderObj": "Stage/Aimer/Body"},
      {"type": "Emitter", "bullet": "PilotSlowShot", "blastLeght": 4, "blastFrequency": 0.3,
       "pauseBetweenBlasts": 1, "canShot": true, "firstShotDelay": 0.5}],
      "children": [{"name": "Body", "tag": "Enemy", "layer": 11, "components": [
        {"type": "EnemyAvatar"}, {"type": "SphereVolume", "radius": 0.6, "trigger": true}]}]})"));
    o["children"] = kept;
  }
  return scene;
}

// The shipped content with the range scene and its slow shot beside it.
struct RangeContent {
  fs::path dir;
  RangeContent() {
    static int serial = 0;
    dir = fs::temp_directory_path() /
          ("pilot_range_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    const fs::path shipped = stagetest::shippedContent();
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(shipped)) {
      const std::string name = e.path().filename();
      if (name == "templates" || name == "scenes") {
        fs::create_directories(dir / name);
        for (const auto& f : fs::directory_iterator(e.path()))
          fs::copy(f.path(), dir / name / f.path().filename());
      } else {
        // copies: a link to a file outside the content folder is refused
        fs::copy(e.path(), dir / name, fs::copy_options::recursive);
      }
    }
    // steered by the keys' axes, by a finger on the on-screen stick, and by the pointer
    std::ofstream(dir / "scenes" / "PilotRange.json") << rangeScene("Buttons").dump();
    std::ofstream(dir / "scenes" / "PilotRangeTouch.json") << rangeScene("VirtulaButtons").dump();
    std::ofstream(dir / "scenes" / "PilotRangePointer.json")
        << rangeScene("MouseAndFollowTheTouch").dump();
    // one life against a stream that never pauses: it ends on the game-over screen
    Json hard = rangeScene("Buttons");
    for (Json& o : hard["objects"]) {
      if (o["name"] == "Player")
        for (Json& c : o["components"])
          if (c["type"] == "PlayerShip") c["startLives"] = 1;
      if (o["name"] == "Stage")
        for (Json& child : o["children"])
          if (child["name"] == "Aimer")
            for (Json& c : child["components"])
              if (c["type"] == "Emitter") c["blastLeght"] = 100000, c["blastFrequency"] = 0.1;
    }
    std::ofstream(dir / "scenes" / "PilotRangeHard.json") << hard.dump();
    std::ofstream(dir / "templates" / "PilotSlowShot.json") << R"({"objects": [
      {"name": "PilotSlowShot", "tag": "Bullet", "layer": 12, "components": [
        {"type": "Bullet", "harm": "player", "damage": 1, "destroyMeAtContact": true,
         "speed": [4.5]},
        {"type": "SphereVolume", "radius": 0.25, "trigger": true}]}]})";
  }
  ~RangeContent() {
    std::error_code ec;
    fs::remove_all(dir, ec);
    engine::content::setRoot(stagetest::shippedContent());
  }
};

struct Outcome {
  int lives = -1, startLives = -1, level = -1;
  bool bonusLeft = true;
  int errors = 0, shotsSeen = 0, missilesSeen = 0;
  engine::vec3 ship{0};
};

Outcome fly(const RangeContent& content, bool pilot, float seconds,
            const char* scene = "PilotRange") {
  stagetest::StageWorld::registerTypes();
  engine::app::Options o;
  o.headless = true;
  o.seed = 1;
  o.seconds = seconds;
  o.autopilot = pilot;
  o.content = content.dir.string();
  o.scene = scene;
  fs::path script = content.dir / (pilot ? "none.txt" : "start.txt");
  if (!pilot) {
    // without the pilot the stage is started by a click, and the ship never moves
    std::ofstream(script) << "@10 click Canvas/Start/StartButton\n";
    o.input = script.string();
  }
  Outcome out;
  engine::log::Capture log;
  engine::app::Runner runner(o);
  EXPECT_TRUE(runner.start()) << runner.error();
  auto* ship = engine::findByPath(runner.world(), "Player");
  EXPECT_NE(ship, nullptr);
  if (!ship) return out;
  out.startLives = ship->getComponent<shmup::PlayerShip>()->startLives;
  std::vector<engine::SceneObject*> bullets;
  while (runner.frame()) {
    bullets.clear();
    runner.world().findAllWithTag("Bullet", bullets);
    for (engine::SceneObject* b : bullets) {
      out.shotsSeen += b->name() == "StageShot";
      out.missilesSeen += b->name() == "StageMissile";
    }
  }
  out.lives = ship->getComponent<shmup::PlayerShip>()->currentLives;
  out.level = ship->getComponent<shmup::Arsenal>()->currentMainEmitterLevel;
  engine::SceneObject* bonus = engine::findByPath(runner.world(), "Stage/Bonuses/Power");
  out.bonusLeft = bonus && bonus->activeInHierarchy();
  out.ship = ship->node().position();
  out.errors = log.count(engine::LogLevel::Error);
  return out;
}

TEST(StagePilot, DodgesAnAimedStreamFiresAndCollectsTheBonus) {
  RangeContent content;
  // the stream is a real threat: a ship left where it starts is hit
  Outcome still = fly(content, false, 20);
  EXPECT_LT(still.lives, still.startLives);

  Outcome flown = fly(content, true, 20);
  EXPECT_EQ(flown.errors, 0);
  EXPECT_GT(flown.shotsSeen, 0);
  EXPECT_GE(flown.lives, flown.startLives);  // the power-up gives no life, so none was lost
  EXPECT_FALSE(flown.bonusLeft);
  EXPECT_EQ(flown.level, 1);  // the power-up raised the main weapon

  // on a touch screen it steers with the on-screen stick, and its second button fires missiles
  // there; a ship that follows the pointer it steers with the pointer
  for (const char* scene : {"PilotRangeTouch", "PilotRangePointer"}) {
    Outcome other = fly(content, true, 20, scene);
    EXPECT_EQ(other.errors, 0) << scene;
    EXPECT_GE(other.lives, other.startLives) << scene;
    EXPECT_FALSE(other.bonusLeft) << scene;
    if (std::string(scene) == "PilotRangeTouch") {
      EXPECT_GT(other.missilesSeen, 0);
    }
  }

  // the same run twice flies the same path
  Outcome again = fly(content, true, 20);
  EXPECT_EQ(again.ship, flown.ship);
  EXPECT_EQ(again.lives, flown.lives);
}

// The stages the menus lead to and the test stages, each flown for half a minute from its start
// screen: nothing the pilot does there may log an error.
TEST(StagePilot, FliesEveryStageWithoutAnError) {
  stagetest::StageWorld::registerTypes();
  for (const char* scene : {"04_StageStart", "WaveStage", "BossStage"}) {
    engine::app::Options o;
    o.headless = true;
    o.seed = 1;
    o.seconds = 30;
    o.autopilot = true;
    o.content = stagetest::shippedContent();
    o.scene = scene;
    engine::log::Capture log;
    engine::app::Runner runner(o);
    ASSERT_TRUE(runner.start()) << scene << ": " << runner.error();
    while (runner.frame()) {
    }
    for (const auto& r : log.records())
      if (r.level == engine::LogLevel::Error) ADD_FAILURE() << scene << ": " << r.msg;
  }
}

// The real stage's opening waves (aimed streams, orbs, darts, mines) in the first 40 seconds:
// a pilot that keeps clear of them by the ship's true hull flies through without being hit.
// Its shield and spear sit on the ship too; were they taken for the hull, every shot would look
// like a touch and the pilot would fly blind.
TEST(StagePilot, FliesTheRealStagesFirstWavesWithoutLosingALife) {
  stagetest::StageWorld::registerTypes();
  engine::app::Options o;
  o.headless = true;
  o.seed = 1;
  o.seconds = 40;
  o.autopilot = true;
  o.content = stagetest::shippedContent();
  o.scene = "04_StageStart";
  engine::log::Capture log;
  engine::app::Runner runner(o);
  ASSERT_TRUE(runner.start()) << runner.error();
  auto* manager =
      engine::findByPath(runner.world(), "Manager")->getComponent<shmup::SceneManager>();
  bool played = false;
  while (runner.frame())
    played = played || manager->currentSceneStatus == shmup::SceneStatus::Playing;
  EXPECT_TRUE(played);
  EXPECT_FALSE(log.contains("player lose a live"));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST(StagePilot, PressesTheGameOverScreensRestart) {
  RangeContent content;
  stagetest::StageWorld::registerTypes();
  engine::app::Options o;
  o.headless = true;
  o.seed = 1;
  o.seconds = 30;
  o.autopilot = true;
  o.content = content.dir.string();
  o.scene = "PilotRangeHard";
  engine::log::Capture log;
  engine::app::Runner runner(o);
  ASSERT_TRUE(runner.start()) << runner.error();
  auto* manager =
      engine::findByPath(runner.world(), "Manager")->getComponent<shmup::SceneManager>();
  bool over = false, playsAgain = false;
  while (runner.frame()) {
    over = over || manager->currentSceneStatus == shmup::SceneStatus::sceneEnd;
    playsAgain = playsAgain || (over && manager->currentSceneStatus == shmup::SceneStatus::Playing);
  }
  ASSERT_TRUE(log.contains("GameOver"));
  // the screen's restart, not its way out to the menus, and the stage plays again
  EXPECT_TRUE(log.contains("autopilot: presses Canvas/GameOver/Again"));
  EXPECT_FALSE(log.contains("autopilot: presses Canvas/GameOver/Reload"));
  EXPECT_TRUE(playsAgain);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

struct TitleDemo : ::testing::Test, stagetest::StageWorld {
  TitleDemo() { shmup::menuflow::reset(); }
  ~TitleDemo() override { shmup::menuflow::reset(); }
  const std::string& scene() { return world.system<engine::Scenes>().activeName(); }
};

TEST_F(TitleDemo, StartsAfterTwentyIdleSecondsAndEndsAtTheFirstKey) {
  engine::log::Capture log;
  engine::Input& in = world.system<engine::Input>();
  // the player presses a key at 5 s, then leaves the title alone; at 40 s presses another
  in.setBackend(std::make_unique<engine::ScriptedInput>(engine::InputScript::parse(
      "@t=5 key a down\n@t=5.2 key a up\n@t=40 key space down\n@t=40.2 key space up\n")));
  world.system<engine::Scenes>().loadNow("01_Title");
  frames(static_cast<int>(24 / stagetest::kDt));
  // 19 idle seconds after the key: still the title
  EXPECT_EQ(scene(), "01_Title");
  EXPECT_EQ(in.pilot(), nullptr);
  frames(static_cast<int>(2.5f / stagetest::kDt));
  EXPECT_EQ(scene(), "04_StageStart");
  EXPECT_NE(in.pilot(), nullptr);
  frames(static_cast<int>(13 / stagetest::kDt));
  EXPECT_EQ(scene(), "04_StageStart");
  // the key at 40 s ends the demo: the pilot lets go and the title comes back
  frames(static_cast<int>(1 / stagetest::kDt));
  EXPECT_EQ(in.pilot(), nullptr);
  EXPECT_EQ(scene(), "01_Title");
  EXPECT_EQ(in.getAxis(engine::InputAxis::Horizontal), 0);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

}  // namespace
