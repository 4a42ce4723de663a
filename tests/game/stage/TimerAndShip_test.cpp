// The stage timer's display and time-up rules, and the ship's hits, lives and game over.
#include "../StageFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/SphereVolume.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/arsenal/Arsenal.h"
#include "game/stage/PlayerShip.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TimerManager.h"

#include <utility>

using namespace shmup;

namespace {

// Plays short stages frame by frame to fix how the time left is shown and how hits, the countdown,
// game over and restarts act on one another. After a direct check of FormatTime, each test has
// loadStage fill a scene text with its lives, time and time-up rule, load it and keep pointers to
// the ship, the timer and the scene manager. Those pointers are null until then, so loadStage
// comes before any use of them. flyIn then runs frames until the ship can be hit, and the tests
// read fields, screen texts and the captured log.
TEST(TimerDisplay, ShowsMinutesFromAMinuteUpAndWholeSecondsBelow) {
  // (current, left) -> shown
  for (auto [left, shown] : {std::pair{90.f, "01:30"},
                             {60.f, "01:00"},
                             {59.9996f, "59"},
                             {59.5f, "59"},
                             {9.f, "09"},
                             {0.4f, "00"},
                             {-0.2f, "00"}})
    EXPECT_EQ(TimerManager::FormatTime(left, left), shown) << left;
}

// loadStage fills four placeholders. %LIVES% and %TIMER% stand bare as numbers and %RULE% stands
// inside quotes; %ARSENAL% sits between two components, so its text is either empty or a whole
// object with its trailing comma. Components name nodes by path, such as Canvas/Game/Lives, so
// renaming a node means changing its paths here and in the tests.
const char* kStage = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Game", "children": [
      { "name": "Lives", "components": [ { "type": "RectNode" }, { "type": "Text" } ] },
      { "name": "Timer", "components": [ { "type": "RectNode" }, { "type": "Text" } ] } ] },
    { "name": "Start" }, { "name": "Pause" }, { "name": "Win" }, { "name": "Over" } ] },
  { "name": "Stage", "children": [ { "name": "Respawn", "position": [0, 0, -6] },
                                   { "name": "StartPoint", "position": [0, 0, -4] } ] },
  { "name": "Player", "tag": "Player", "components": [
      { "type": "Body" }, %ARSENAL%
      { "type": "PlayerShip", "startLives": %LIVES%, "livesUI": "Canvas/Game/Lives",
        "invulnerabilityDuration": 1, "respawnSpeed": 10, "respawnPoint": "Stage/Respawn",
        "startPoint": "Stage/StartPoint", "avatarCollider": "Player/Avatar", "boundCollider": "Player" },
      { "type": "PlayerController", "speed": 5, "avatar": "Player/Avatar" },
      { "type": "SphereVolume", "radius": 0.5 } ],
    "children": [ { "name": "Avatar", "components": [ { "type": "SphereVolume", "radius": 0.4, "trigger": true } ],
      "children": [
        { "name": "Hull", "components": [ { "type": "MeshRenderer", "mesh": "Cube", "material": "ShipHull" } ] },
        { "name": "Cockpit", "components": [ { "type": "MeshRenderer", "mesh": "Sphere", "material": "ShipCockpit" } ] } ] } ] },
  { "name": "Timer", "components": [ { "type": "TimerManager", "useTimer": true, "timer": %TIMER%,
      "whenTimeUp": "%RULE%", "playerShip": "Player", "timerText": "Canvas/Game/Timer" } ] },
  { "name": "Manager", "components": [ { "type": "SceneManager",
      "startScreen": "Canvas/Start", "gameScreen": "Canvas/Game", "pauseScreen": "Canvas/Pause",
      "winScreen": "Canvas/Win", "gameOverScreen": "Canvas/Over", "playerTransform": "Player",
      "initialSceneStatus": "Playing" } ] } ] })";

struct ShipTest : stagetest::StageFixture {
  void loadStage(int lives, float timer = 90, const std::string& rule = "LoseALive",
                 const std::string& arsenal = "") {
    std::string s = kStage;
    // Replaces the first match only, which is enough as each placeholder occurs once. For a key
    // that is not in the text, find returns npos and replace throws std::out_of_range.
    auto put = [&](const std::string& key, const std::string& v) {
      s.replace(s.find(key), key.size(), v);
    };
    put("%LIVES%", std::to_string(lives));
    put("%TIMER%", std::to_string(timer));
    put("%RULE%", rule);
    put("%ARSENAL%", arsenal);
    load(s);
    // One frame runs before anything is read, so the tests find the flight in begun and the texts
    // written as soon as loadStage returns.
    frames(1);
    ship = &component<PlayerShip>("Player");
    timerManager = &component<TimerManager>("Timer");
    manager = &component<SceneManager>("Manager");
  }
  /// Flies in and waits out the invulnerable spell.
  void flyIn() { frames(90); }
  std::string text(const std::string& path) { return component<engine::ui::Text>(path).text; }
  PlayerShip* ship = nullptr;
  TimerManager* timerManager = nullptr;
  SceneManager* manager = nullptr;
};

TEST_F(ShipTest, RestartFliesTheShipInFromTheRespawnPoint) {
  loadStage(3);
  EXPECT_TRUE(ship->respawnAnimationOn);
  EXPECT_TRUE(ship->invulnerable);
  EXPECT_EQ(text("Canvas/Game/Lives"), "3");
  // Respawn at z -6 to StartPoint at z -4 is 2 units, 0.2 s at speed 10. With the spell of 1 s
  // that makes about 72 frames at 60 a second, so the 90 of flyIn leave some to spare.
  flyIn();
  EXPECT_FALSE(ship->respawnAnimationOn);
  EXPECT_FALSE(ship->invulnerable);
  EXPECT_NEAR(ship->node().position().z, -4, 0.02);
}

TEST_F(ShipTest, TwoHitsInOneFrameCostOneLife) {
  engine::log::Capture log;
  loadStage(3);
  flyIn();
  ship->HitMe();
  // No frame passes between the two calls, so the first must make the ship invulnerable at once
  // for this one to cost nothing.
  ship->HitMe();
  EXPECT_EQ(ship->currentLives, 2);
  EXPECT_EQ(log.count("player lose a live"), 1);
  EXPECT_TRUE(timerManager->pauseTime);
}

// The avatar carries no renderer of its own: the model is its children, and all of it blinks
// at half alpha for the whole invulnerable spell, then shows steady in its own colours.
TEST_F(ShipTest, WhileInvulnerableEveryRendererOfTheModelBlinksAtHalfAlpha) {
  loadStage(3);
  flyIn();
  std::vector<engine::Renderer*> model;
  for (const char* part : {"Player/Avatar/Hull", "Player/Avatar/Cockpit"})
    model.push_back(&component<engine::Renderer>(part));
  std::vector<engine::Color> own;
  // The colours are read before the hit, since the spell halves the alpha on these same materials
  // and the end of the test compares against the untouched values.
  for (engine::Renderer* r : model) own.push_back(r->material().getVector("_Color"));
  EXPECT_EQ(ship->avatarRenderer.get(), model[0]);

  ship->HitMe();
  int shown = 0, hidden = 0;
  while (ship->invulnerable) {
    frames(1);
    // The spell may end inside the frame just stepped, and the renderers are then no longer held
    // to half alpha, so that frame is not checked.
    if (!ship->invulnerable) break;
    for (size_t i = 0; i < model.size(); ++i) {
      EXPECT_EQ(model[i]->enabled(), model[0]->enabled()) << "the parts blink together";
      EXPECT_FLOAT_EQ(model[i]->material().getVector("_Color").a, own[i].a * 0.5f) << i;
    }
    ++(model[0]->enabled() ? shown : hidden);
  }
  EXPECT_GT(shown, 10);
  EXPECT_GT(hidden, 10);
  frames(1);
  for (size_t i = 0; i < model.size(); ++i) {
    EXPECT_TRUE(model[i]->enabled()) << i;
    EXPECT_EQ(model[i]->material().getVector("_Color"), own[i]) << i;
  }
}

TEST_F(ShipTest, TheLastLifeEndsTheStageHalfASecondLater) {
  engine::log::Capture log;
  loadStage(1);
  flyIn();
  ship->HitMe();
  EXPECT_EQ(text("Canvas/Game/Lives"), "0");
  // The hit itself puts the ship back at the respawn point: no frame has run since HitMe.
  EXPECT_NEAR(ship->node().position().z, -6, 1e-4);
  frames(20);
  ship->HitMe();  // ignored: the ship stays invulnerable
  EXPECT_EQ(ship->currentLives, 0);
  EXPECT_FALSE(log.contains("GameOver"));
  // The first 20 frames reach 0.33 s after the hit, short of the half second; these 15 bring it to
  // 35 frames, 0.58 s, just past it.
  frames(15);
  EXPECT_EQ(log.count("GameOver"), 1);
  EXPECT_EQ(manager->currentSceneStatus, SceneStatus::sceneEnd);
  EXPECT_TRUE(at("Canvas/Over")->activeSelf());
}

TEST_F(ShipTest, TimerShowsMinutesUntilLessThanAMinuteIsLeft) {
  loadStage(3, 90);
  EXPECT_EQ(text("Canvas/Game/Timer"), "01:30");
  frames(90);  // the flight in holds the countdown
  float held = timerManager->pauseDuration;
  EXPECT_GT(held, 0.f);
  // The bonus brings the time left to 60 s plus a frame and a half. The next frame leaves 60 +
  // 1/120 s, shown as 01:00, and the one after 60 - 1/120 s, shown as 59. The half frame keeps
  // both readings clear of exactly 60, where rounding could tip them either way.
  timerManager->timeBonus = 60.f - timerManager->timeLeft + 1.f / 60 + 1.f / 120;
  frames(1);
  EXPECT_EQ(text("Canvas/Game/Timer"), "01:00");
  frames(1);
  EXPECT_EQ(text("Canvas/Game/Timer"), "59");
}

TEST_F(ShipTest, LoseALiveCostsALifeAndRestartsTheCountdown) {
  engine::log::Capture log;
  loadStage(3, 2);
  flyIn();
  // Stops on the very frame that takes the life, so the time left can be compared with the full 2
  // s before it runs on. The cap of 300 frames, 5 s, ends the loop if no life is ever lost.
  for (int i = 0; i < 300 && ship->currentLives == 3; ++i) frames(1);
  EXPECT_EQ(log.count("player lose a live"), 1);
  EXPECT_EQ(ship->currentLives, 2);
  // the countdown starts again from the full time, held while the ship flies back in
  EXPECT_FLOAT_EQ(timerManager->timeLeft, 2.f);
  EXPECT_EQ(text("Canvas/Game/Timer"), "02");
  frames(1);
  EXPECT_TRUE(ship->respawnAnimationOn);
  EXPECT_TRUE(timerManager->pauseTime);
}

TEST_F(ShipTest, LoseTheStageEndsTheGameAtZero) {
  engine::log::Capture log;
  loadStage(3, 1, "LoseTheStage");
  flyIn();
  frames(90);
  EXPECT_EQ(log.count("GameOver"), 1);
  // This rule ends the stage without going through a lost life, so the count stays full.
  EXPECT_EQ(ship->currentLives, 3);
}

TEST_F(ShipTest, RestartInPlaceBringsBackLivesAndScore) {
  loadStage(2);
  flyIn();
  ship->HitMe();
  flyIn();
  manager->Restart();
  EXPECT_EQ(ship->currentLives, 2);
  EXPECT_EQ(manager->totalScore, 0);
  EXPECT_EQ(manager->currentSceneStatus, SceneStatus::Playing);
  EXPECT_TRUE(ship->respawnAnimationOn);
}

TEST_F(ShipTest, ARestartSoonAfterTheLastLifeIsNotEndedByTheOldGameOver) {
  engine::log::Capture log;
  loadStage(1);
  flyIn();
  ship->HitMe();
  frames(10);  // the game over is due 0.5 s after the hit
  manager->Restart();
  // Ten frames before the restart and sixty after make about 1.17 s, so a game over left pending
  // by the hit would have fired inside this wait.
  frames(60);
  EXPECT_FALSE(log.contains("GameOver"));
  EXPECT_EQ(manager->currentSceneStatus, SceneStatus::Playing);
  EXPECT_FALSE(at("Canvas/Over")->activeSelf());
  EXPECT_EQ(ship->currentLives, 1);
}

TEST_F(ShipTest, ARestartDuringTheSpellKeepsTheNewFlightInvulnerable) {
  loadStage(3);
  frames(40);  // flown in: the spell of 1 s has begun
  ASSERT_FALSE(ship->respawnAnimationOn);
  ASSERT_TRUE(ship->invulnerable);
  manager->Restart();
  // The first spell would end near frame 72. The restart comes at about frame 41, its flight lands
  // near 53 and its own spell lasts to about 113, so frame 86 lies after the old end and before
  // the new one.
  frames(45);  // the old spell would have ended here, half-way through the new one
  EXPECT_TRUE(ship->invulnerable);
  ship->HitMe();
  EXPECT_EQ(ship->currentLives, 3);
}

TEST_F(ShipTest, TimeUpOnTheLastLifeEndsTheStageThroughTheShipsGameOver) {
  engine::log::Capture log;
  loadStage(1, 2);
  flyIn();
  for (int i = 0; i < 300 && ship->currentLives == 1; ++i) frames(1);
  ASSERT_EQ(ship->currentLives, 0);
  EXPECT_FALSE(log.contains("GameOver"));
  EXPECT_EQ(manager->currentSceneStatus, SceneStatus::Playing);
  frames(32);  // half a second of game time, as for any last hit
  EXPECT_EQ(log.count("GameOver"), 1);
  EXPECT_EQ(manager->currentSceneStatus, SceneStatus::sceneEnd);
  EXPECT_TRUE(at("Canvas/Over")->activeSelf());
}

TEST_F(ShipTest, TimeUpDuringTheSpellCostsNoLifeButRestartsTheCountdown) {
  engine::log::Capture log;
  // the flight in takes a fifth of a second, the spell a second: half a second runs out inside it
  loadStage(3, 0.5f);
  const float started = timerManager->startTime;
  // A changed startTime is the sign that the countdown began again, as no life is lost to show it.
  // Time runs out at about 0.2 + 0.5 = 0.7 s, inside both the 60 frames allowed and the spell,
  // which lasts to about 1.2 s.
  for (int i = 0; i < 60 && timerManager->startTime == started; ++i) frames(1);
  ASSERT_NE(timerManager->startTime, started) << "the countdown never ran out";
  EXPECT_TRUE(ship->invulnerable);
  EXPECT_EQ(ship->currentLives, 3);
  EXPECT_FALSE(log.contains("player lose a live"));
  EXPECT_FLOAT_EQ(timerManager->timeLeft, 0.5f);
  EXPECT_FLOAT_EQ(timerManager->pauseDuration, 0.f);
}

TEST_F(ShipTest, HitsAndRestartsDropTheMainWeaponToItsFirstLevel) {
  loadStage(3, 90, "LoseALive", R"({ "type": "Arsenal", "fireButtonDown": "autofire" },)");
  Arsenal& arsenal = component<Arsenal>("Player");
  flyIn();
  arsenal.currentMainEmitterLevel = 2;
  arsenal.currentChargeLevel = 2;
  ship->HitMe();
  EXPECT_EQ(arsenal.currentMainEmitterLevel, 0);
  EXPECT_EQ(arsenal.currentChargeLevel, 0);
  flyIn();
  arsenal.currentMainEmitterLevel = 1;
  manager->Restart();
  EXPECT_EQ(arsenal.currentMainEmitterLevel, 0);
}

}  // namespace

namespace {

TEST_F(ShipTest, LivesSaturateAtTheTypesLimits) {
  loadStage(3);
  ship->GainLives(2147483647);
  EXPECT_EQ(ship->currentLives, 2147483647);
  EXPECT_EQ(text("Canvas/Game/Lives"), "2,147,483,647");
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus applies. From the highest value this call gives -1; only the second would pass the lower
  // limit, and it stops there.
  ship->GainLives(-2147483647 - 1);
  ship->GainLives(-2147483647 - 1);
  EXPECT_EQ(ship->currentLives, -2147483647 - 1);
}

}  // namespace
