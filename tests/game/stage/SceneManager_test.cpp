// The stage manager: score count-ups, pause, end screens, and the pop-up pool.
#include "../StageFixture.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/play/StagePiece.h"
#include "game/stage/FloatingScore.h"
#include "game/stage/PlayerShip.h"
#include "game/stage/SceneManager.h"

using namespace shmup;

/// Stands in for the wave scheduler, path follower, boss trigger, boss and rotating parts, and
/// logs each call the restart makes with the score and lives it finds at that moment, under
/// the name of what the piece it stands for does then.
class StagePieceRecorder : public engine::Behaviour, public StagePiece {
  ENGINE_COMPONENT(StagePieceRecorder, engine::Behaviour)
 public:
  // It starts true so that a restart can be seen to clear it. The Trigger branch of RestartPiece
  // writes no log line, so this field is the only trace of that piece being reset.
  bool triggered = true;
  // Score and lives are read from the manager when the call arrives, so each log line also fixes
  // how far the restart had got. Lives read -1 when the manager has no ship. The restart test
  // picks these lines out by their "piece " prefix, so the wording here and its expected list must
  // change together.
  void note(const char* op) {
    SceneManager& m = SceneManager::of(world());
    engine::log::info("piece {} {} score={} lives={}", object().name(), op, m.totalScore,
                      m.playerShip ? m.playerShip->currentLives : -1);
  }
  void ResetEmitters() { note("ResetEmitters"); }
  void StartMe() { note("StartMe"); }
  void Reset() { note("Reset"); }
  void ResetMe() { note("ResetMe"); }
  // One class plays all six pieces, so the object's name picks the operation. Boss, Wheel1 and
  // Wheel2 have no name test of their own and share the last branch; renaming Waves, Path or
  // Trigger in the scene would send them there too.
  void RestartPiece() override {
    const std::string& name = object().name();
    if (name == "Waves")
      ResetEmitters();
    else if (name == "Path")
      Reset();
    else if (name == "Trigger")
      triggered = false;
    else
      ResetMe();
  }
  // This logs StartMe for whichever object receives it, so a start sent to a piece other than
  // Waves would show up as an extra line in the restart test.
  void StartPiece() override { StartMe(); }
};

void StagePieceRecorder::describe(engine::Describe<StagePieceRecorder>& d) {
  d.field("triggered", &StagePieceRecorder::triggered)
      .call("ResetEmitters", &StagePieceRecorder::ResetEmitters)
      .call("StartMe", &StagePieceRecorder::StartMe)
      .call("Reset", &StagePieceRecorder::Reset)
      .call("ResetMe", &StagePieceRecorder::ResetMe);
}

/// A stand-in for a stage piece that is none: its operations are not the ones a restart calls.
class RenamedStagePiece : public engine::Behaviour {
  // The class does not derive from StagePiece, and the names it describes match none of those
  // StagePieceRecorder describes.
  ENGINE_COMPONENT(RenamedStagePiece, engine::Behaviour)
 public:
  // Nothing in this class clears it, so it must still be true once a restart has passed over the
  // piece.
  bool armed = true;
  void ResetAll() {}
};

void RenamedStagePiece::describe(engine::Describe<RenamedStagePiece>& d) {
  d.field("armed", &RenamedStagePiece::armed).call("ResetAll", &RenamedStagePiece::ResetAll);
}

namespace {

// The two %...% markers are filled in by loadStage before the text is parsed. %POPUP_ANIM% stands
// inside a component list, so its replacement must be empty or a whole component followed by a
// comma. The manager is given no playerTransform, and the pool starts with a single inactive
// pop-up.
const char* kStage = R"({ "objects": [
  { "name": "Camera", "position": [0, 0, -10], "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Game", "children": [
      { "name": "Score", "components": [ { "type": "RectNode" }, { "type": "Text" } ] } ] },
    { "name": "Start" }, { "name": "Pause" }, { "name": "Win" }, { "name": "Over" },
    { "name": "Popups" } ] },
  { "name": "Pool", "children": [
    { "name": "Popup", "active": false, "components": [ { "type": "RectNode" }, { "type": "Text" },
      %POPUP_ANIM%{ "type": "FloatingScore", "myText": "Pool/Popup" } ] } ] },
  { "name": "Manager", "components": [ { "type": "SceneManager",
      "startScreen": "Canvas/Start", "gameScreen": "Canvas/Game", "pauseScreen": "Canvas/Pause",
      "winScreen": "Canvas/Win", "gameOverScreen": "Canvas/Over", "gameSceneTransform": "Canvas/Popups",
      "scoreText": "Canvas/Game/Score", "scoreGarbage": "Pool", "initialSceneStatus": "%STATUS%" } ] },
  { "name": "Enemy" } ] })";

struct SceneManagerTest : stagetest::StageFixture {
  // A status other than Playing makes the stage open in that state, and popupAnim puts a component
  // ahead of the pop-up's FloatingScore. One frame is stepped before the manager is looked up.
  void loadStage(const std::string& status = "Playing", const std::string& popupAnim = "") {
    std::string s = kStage;
    // The counts 8 and 12 are the lengths of the markers themselves, percent signs included. A
    // marker that is renamed needs its count changed too, or part of it stays in the JSON or the
    // text after it is eaten.
    s.replace(s.find("%STATUS%"), 8, status);
    s.replace(s.find("%POPUP_ANIM%"), 12, popupAnim);
    load(s);
    frames(1);
    manager = &component<SceneManager>("Manager");
  }
  // The text is returned as a copy, so a caller can keep it and compare it with what is shown many
  // frames later.
  std::string scoreShown() { return component<engine::ui::Text>("Canvas/Game/Score").text; }
  // Null until loadStage has run, so each test calls that before it touches the manager.
  SceneManager* manager = nullptr;
};

TEST_F(SceneManagerTest, TwoScoresWithinHalfASecondAddUp) {
  loadStage();
  EXPECT_EQ(scoreShown(), "Score: 0");
  const engine::Node& where = at("Enemy")->node();
  manager->GainScore(1000, where);
  // Ten frames are about 0.17 s, so the first count-up is still under way when the second score
  // comes.
  frames(10);
  EXPECT_EQ(manager->scoreAnimations, 1);
  // the second score commits the first at once and counts up from the new total
  manager->GainScore(500, where);
  // Only finished amounts are in totalScore; the one still being counted is in tempScore. The
  // second call moves the 1000 across and leaves 500 pending, with one count-up running rather
  // than two.
  EXPECT_EQ(manager->totalScore, 1000);
  EXPECT_EQ(manager->scoreAnimations, 1);
  EXPECT_EQ(manager->tempScore, 500);
  // Forty frames are about 0.67 s, enough for the half-second count-up to end and bring the total
  // to 1000 + 500.
  frames(40);
  EXPECT_EQ(manager->totalScore, 1500);
  EXPECT_EQ(manager->scoreAnimations, 0);
  EXPECT_EQ(scoreShown(), "Score: 1,500");
}

TEST_F(SceneManagerTest, PauseHaltsTheCountUpUntilPlayResumes) {
  loadStage();
  manager->GainScore(2000, at("Enemy")->node());
  frames(5);
  manager->Pause(true);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_TRUE(at("Canvas/Pause")->activeSelf());
  std::string held = scoreShown();
  // Two seconds of frames at time scale 0 would be four times the count-up's length if it ran on
  // unscaled time. The total also stays 0, because the 2000 is added only when the count ends.
  frames(120);
  EXPECT_EQ(scoreShown(), held);
  EXPECT_EQ(manager->totalScore, 0);
  manager->Pause(false);
  EXPECT_EQ(manager->currentSceneStatus, SceneStatus::Playing);
  frames(40);
  EXPECT_EQ(manager->totalScore, 2000);
  EXPECT_EQ(scoreShown(), "Score: 2,000");
}

TEST_F(SceneManagerTest, WaitingStartShowsTheStartScreenUntilStartScene) {
  loadStage("WaitingStart");
  EXPECT_TRUE(at("Canvas/Start")->activeSelf());
  EXPECT_FALSE(at("Canvas/Game")->activeSelf());
  manager->StartScene();
  EXPECT_FALSE(at("Canvas/Start")->activeSelf());
  EXPECT_TRUE(at("Canvas/Game")->activeSelf());
  EXPECT_EQ(manager->currentSceneStatus, SceneStatus::Playing);
}

TEST_F(SceneManagerTest, EndScreensKeepTheGameScreenAndResetTheTimeScale) {
  engine::log::Capture log;
  loadStage();
  // Pausing first brings the time scale to 0, so the later check for 1 shows that GameOver
  // restored it.
  manager->Pause(true);
  manager->GameOver();
  EXPECT_EQ(manager->currentSceneStatus, SceneStatus::sceneEnd);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_TRUE(at("Canvas/Over")->activeSelf());
  EXPECT_TRUE(at("Canvas/Game")->activeSelf());
  // Win is called on a scene that has already ended, and its screen must still appear.
  manager->Win();
  EXPECT_TRUE(at("Canvas/Win")->activeSelf());
  EXPECT_EQ(log.count("GameOver"), 1);
  EXPECT_EQ(log.count("Win"), 1);
}

TEST_F(SceneManagerTest, RestartDuringACountUpStartsFromZero) {
  loadStage();
  manager->GainScore(900, at("Enemy")->node());
  frames(3);
  // no ship in this stage: the restart stops at the ship, after the score is reset
  try {
    manager->Restart();
  } catch (const engine::MissingReference&) {
  }
  // One second is well past the half-second count-up, so a count that had survived the restart
  // would have added its 900 by now.
  frames(60);
  EXPECT_EQ(manager->totalScore, 0);
  EXPECT_EQ(manager->scoreAnimations, 0);
}

TEST_F(SceneManagerTest, PopUpsAreReusedFromThePoolWithoutCloning) {
  loadStage();
  // the pool holds one; the first request takes it and makes it the template
  manager->ShowFloatingText("a", {0, 0, 0});
  manager->ShowFloatingText("b", {1, 0, 0});
  engine::Node& pool = at("Pool")->node();
  // Both pop-ups are out on the canvas. The pool held one, so the second request had to make
  // another object.
  EXPECT_EQ(pool.childCount(), 0);
  // These pop-ups have no Animation component, and two frames are enough for them to go back to
  // the pool.
  frames(2);
  EXPECT_EQ(pool.childCount(), 2);
  // The baseline is taken once two pop-ups exist. Each round below asks for two and lets both
  // return, so the count grows only if a request clones instead of reusing.
  size_t objects = world.objectCount();
  for (int round = 0; round < 5; ++round) {
    manager->ShowFloatingText("c", {0, 0, 0});
    manager->ShowFloatingText("d", {0, 0, 0});
    frames(2);
  }
  EXPECT_EQ(world.objectCount(), objects);
  EXPECT_EQ(pool.childCount(), 2);
  auto& popup = *pool.child(0)->object().getComponent<FloatingScore>();
  EXPECT_FALSE(popup.object().activeSelf());
}

TEST_F(SceneManagerTest, PlayingFromTheStartNeverShowsTheStartScreen) {
  loadStage("Playing");
  EXPECT_EQ(manager->currentSceneStatus, SceneStatus::Playing);
  EXPECT_FALSE(at("Canvas/Start")->activeSelf());
  EXPECT_TRUE(at("Canvas/Game")->activeSelf());
}

TEST_F(SceneManagerTest, APopUpTakenBackStartsItsClipAndItsReturnOver) {
  loadStage("Playing", R"({ "type": "Animation", "clip": "StagePopup" }, )");
  manager->ShowFloatingText("a", {0, 0, 0});
  // A pop-up being shown hangs under the manager's gameSceneTransform, so it is found there and
  // not under Pool.
  auto& popup = component<FloatingScore>("Canvas/Popups/Popup");
  frames(30);
  // sent back half-way through its one-second clip, then taken again at once
  popup.DestroyMe();
  ASSERT_FALSE(popup.object().activeSelf());
  manager->ShowFloatingText("b", {0, 0, 0});
  EXPECT_TRUE(popup.object().activeSelf());
  // A clip that had merely carried on would stand near 0.5 s after the 30 frames already played.
  EXPECT_LT(popup.anim->time("StagePopup"), 0.05f);
  // The first return was due 30 frames after the second showing, so 50 frames pass it. The 15 that
  // follow make 65, just over the one second the new showing lasts.
  frames(50);  // the first showing's return would have fallen here
  EXPECT_TRUE(popup.object().activeSelf());
  frames(15);
  EXPECT_FALSE(popup.object().activeSelf());
  EXPECT_EQ(popup.node().parent(), &at("Pool")->node());
}

TEST_F(SceneManagerTest, PopUpsWaitOutAPause) {
  loadStage("Playing", R"({ "type": "Animation", "clip": "StagePopup" }, )");
  manager->ShowFloatingText("a", {0, 0, 0});
  auto& popup = component<FloatingScore>("Canvas/Popups/Popup");
  frames(30);
  manager->Pause(true);
  frames(120);
  EXPECT_TRUE(popup.object().activeSelf());
  manager->Pause(false);
  // Paused frames do not count: 30 + 25 is 55 played frames, short of the one-second clip, and the
  // next ten make 65 and end it.
  frames(25);
  EXPECT_TRUE(popup.object().activeSelf());
  frames(10);
  EXPECT_FALSE(popup.object().activeSelf());
}

TEST_F(SceneManagerTest, APopUpWithNoCameraToPlaceItStaysInThePool) {
  loadStage();
  world.destroyNow(*at("Camera"));
  EXPECT_THROW(manager->ShowFloatingText("a", {0, 0, 0}), engine::MissingReference);
  // The failure must come before the pop-up leaves the pool or becomes the template, so that a
  // failed request changes neither.
  EXPECT_EQ(at("Pool")->node().childCount(), 1);
  EXPECT_EQ(manager->floatingScoreObj.get(), nullptr);
}

// Loose and Kept share the Bonus tag and differ only in the PermamentElementOnMap component, which
// decides whether a restart removes the object or brings it back. The piece names matter, since
// StagePieceRecorder chooses its operation by them.
const char* kRestartStage = R"({ "objects": [
  { "name": "Screens", "children": [ { "name": "Start" }, { "name": "Game" }, { "name": "Pause" },
                                     { "name": "Win" }, { "name": "Over" } ] },
  { "name": "Respawn", "position": [0, 0, -6] },
  { "name": "Player", "components": [ { "type": "PlayerShip", "startLives": 3, "respawnSpeed": 100,
      "respawnPoint": "Respawn", "startPoint": "Respawn" } ] },
  { "name": "Pieces", "children": [
    { "name": "Waves", "components": [ { "type": "StagePieceRecorder" } ] },
    { "name": "Path", "components": [ { "type": "StagePieceRecorder" } ] },
    { "name": "Trigger", "components": [ { "type": "StagePieceRecorder" } ] },
    { "name": "Boss", "components": [ { "type": "StagePieceRecorder" } ] },
    { "name": "Wheel1", "components": [ { "type": "StagePieceRecorder" } ] },
    { "name": "Wheel2", "components": [ { "type": "StagePieceRecorder" } ] } ] },
  { "name": "Shot", "tag": "Bullet" },
  { "name": "Loose", "tag": "Bonus" },
  { "name": "Kept", "tag": "Bonus", "components": [ { "type": "PermamentElementOnMap" } ] },
  { "name": "Manager", "components": [ { "type": "SceneManager", "playerTransform": "Player",
      "startScreen": "Screens/Start", "gameScreen": "Screens/Game", "pauseScreen": "Screens/Pause",
      "winScreen": "Screens/Win", "gameOverScreen": "Screens/Over", "initialSceneStatus": "Playing",
      "enemyEmitterManager": "Pieces/Waves", "followWaypoints": "Pieces/Path",
      "stageBossTrigger": "Pieces/Trigger", "stageBoss": "Pieces/Boss",
      "rotationToReset": ["Pieces/Wheel1", "Pieces/Wheel2"] } ] } ] })";

TEST(SceneManagerRestart, CleansUpAndResetsThePiecesInItsOrder) {
  // The static initialiser registers the type once per process, however often the test is
  // repeated; the comma expression only supplies a value to store.
  static bool registered = (engine::registerType<StagePieceRecorder>(), true);
  (void)registered;
  stagetest::StageWorld s;
  s.load(kRestartStage);
  s.frames(3);
  SceneManager& manager = s.component<SceneManager>("Manager");
  PlayerShip& ship = s.component<PlayerShip>("Player");
  // The ship has to be vulnerable for the hit to count. The hit leaves 2 of its 3 lives, which
  // tells calls made before the ship's reset from those made after it.
  ship.InvulnerabilityOff();
  ship.HitMe();
  // The score is set directly, so the 500 is in place at once and no count-up is running when the
  // restart begins.
  manager.totalScore = 500;
  s.at("Kept")->setActive(false);  // collected during the run: only deactivated
  engine::log::Capture log;
  manager.Restart();
  s.frames(1);
  std::vector<std::string> calls;
  for (auto& r : log.records())
    if (r.msg.rfind("piece ", 0) == 0) calls.push_back(r.msg);
  // the pieces are reset before the stage start (score still 500), the rotating parts after it
  // and before the ship (lives still 2), and the waves start again last
  const std::vector<std::string> expected = {
      "piece Waves ResetEmitters score=500 lives=2", "piece Path Reset score=500 lives=2",
      "piece Boss ResetMe score=500 lives=2",        "piece Wheel1 ResetMe score=0 lives=2",
      "piece Wheel2 ResetMe score=0 lives=2",        "piece Waves StartMe score=0 lives=3"};
  EXPECT_EQ(calls, expected);
  // The trigger piece logs nothing, so its reset is checked here and not in the list of calls.
  EXPECT_FALSE(s.component<StagePieceRecorder>("Pieces/Trigger").triggered);
  EXPECT_EQ(s.at("Shot"), nullptr);
  EXPECT_EQ(s.at("Loose"), nullptr);
  ASSERT_NE(s.at("Kept"), nullptr);
  EXPECT_TRUE(s.at("Kept")->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST(SceneManagerRestart, APieceLackingAnOperationIsLoggedAndTheRestartGoesOn) {
  static bool registered = (engine::registerType<RenamedStagePiece>(), true);
  (void)registered;
  std::string scene = kRestartStage;
  // Each pass replaces one occurrence. The loop ends because the new name does not contain the old
  // one.
  for (size_t at; (at = scene.find("StagePieceRecorder")) != std::string::npos;)
    scene.replace(at, std::string("StagePieceRecorder").size(), "RenamedStagePiece");
  stagetest::StageWorld s;
  s.load(scene);
  s.frames(3);
  SceneManager& manager = s.component<SceneManager>("Manager");
  PlayerShip& ship = s.component<PlayerShip>("Player");
  ship.InvulnerabilityOff();
  ship.HitMe();
  engine::log::Capture log;
  manager.Restart();
  // one error for each call the piece could not answer, naming the operation and the object
  std::vector<std::string> errors;
  for (auto& r : log.records())
    if (r.level == engine::LogLevel::Error) errors.push_back(r.msg);
  // The order counts, as entries are compared by index. Trigger stands between Path and Boss, a
  // place in the sequence the other restart test cannot show.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Pieces/Waves", "ResetEmitters"}, {"Pieces/Path", "Reset"},
      {"Pieces/Trigger", "triggered"},   {"Pieces/Boss", "ResetMe"},
      {"Pieces/Wheel1", "ResetMe"},      {"Pieces/Wheel2", "ResetMe"},
      {"Pieces/Waves", "StartMe"}};
  // This has to be an assertion that stops the test, because the loop below indexes errors by the
  // expected size.
  ASSERT_EQ(errors.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(errors[i]);
    EXPECT_NE(errors[i].find(expected[i].first), std::string::npos);
    EXPECT_NE(errors[i].find(expected[i].second), std::string::npos);
  }
  // the stage's own part of the restart is done all the same
  s.frames(1);
  EXPECT_TRUE(s.component<RenamedStagePiece>("Pieces/Trigger").armed);
  EXPECT_EQ(ship.currentLives, 3);
  EXPECT_EQ(s.at("Shot"), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace

namespace {

// 2147483647 is the largest signed 32-bit value, so adding the second score would overflow a plain
// int sum. The total must stay at that limit both when the first score is committed and after the
// second count-up ends.
TEST_F(SceneManagerTest, ScoresSaturateAtTheLargestScore) {
  loadStage();
  const engine::Node& where = at("Enemy")->node();
  manager->GainScore(2147483647, where);
  manager->GainScore(2147483647, where);  // commits the first at once
  EXPECT_EQ(manager->totalScore, 2147483647);
  frames(40);
  EXPECT_EQ(manager->totalScore, 2147483647);
  EXPECT_EQ(scoreShown(), "Score: 2,147,483,647");
}

}  // namespace
