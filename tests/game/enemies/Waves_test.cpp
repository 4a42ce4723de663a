// Waves end to end: members spawned on the stage clock, flown along the wave's path, killed by
// a player weapon through their avatars, paying the chain; and the schedule of waves.
#include "../StageFixture.h"
#include "engine/time/Time.h"
#include "game/arsenal/Weapon.h"
#include "game/enemies/EmenyFollowWaypoints.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyEmitter.h"
#include "game/enemies/EnemyEmitterManager.h"

using namespace stagetest;
using shmup::EnemyEmitter;
using shmup::MyState;

namespace {

// a stage with what a score needs (camera, pop-up pool, score text), a player gun, and the
// given objects under "Stage"
std::string stageWith(const std::string& stageChildren, const std::string& status = "Playing") {
  return R"({ "name": "Camera", "position": [0, 0, -10], "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Game", "children": [ { "name": "Score", "components": [ { "type": "RectNode" }, { "type": "Text" } ] } ] },
    { "name": "Start" }, { "name": "Pause" }, { "name": "Win" }, { "name": "Over" }, { "name": "Popups" } ] },
  { "name": "Pool", "children": [
    { "name": "Popup", "active": false, "components": [ { "type": "RectNode" }, { "type": "Text" },
      { "type": "FloatingScore", "myText": "Pool/Popup" } ] } ] },
  { "name": "Manager", "components": [ { "type": "SceneManager",
      "startScreen": "Canvas/Start", "gameScreen": "Canvas/Game", "pauseScreen": "Canvas/Pause",
      "winScreen": "Canvas/Win", "gameOverScreen": "Canvas/Over", "gameSceneTransform": "Canvas/Popups",
      "scoreText": "Canvas/Game/Score", "scoreGarbage": "Pool", "initialSceneStatus": ")" +
         status + R"(" } ] },
  { "name": "Gun", "components": [ { "type": "Weapon", "harm": "enemy", "damage": 1 } ] },
  { "name": "Stage", "children": [ )" +
         stageChildren + "] }";
}

struct Waves : FileStage {
  Waves() {
    writeTemplate("Member", R"({"name": "Member", "components": [
        {"type": "EmenyFollowWaypoints"},
        {"type": "Enemy", "vulnerable": true, "destroyable": true, "hp": 1, "score": 100}],
        "children": [{"name": "Body", "tag": "Enemy", "components": [{"type": "EnemyAvatar"}]}]})");
    writeTemplate("ChainBonus", R"({"name": "ChainBonus"})");
  }
  /// One wave at the origin whose path runs `length` along +z.
  void loadWave(int members, float speed, float length, const std::string& bonus = "ChainBonus") {
    loadScene(stageWith(R"({"name": "Wave", "components": [{"type": "EnemyEmitter",
        "activeMeAtStart": true, "enemy": "Member", "enemySpeed": )" +
                        std::to_string(speed) + R"(, "enemyRotationSpeed": 3,
        "enemyNumber": )" +
                        std::to_string(members) + R"(, "emissionRate": 0.1, "chainBonus": )" +
                        (bonus.empty() ? "null" : "\"" + bonus + "\"") + R"(}],
        "children": [{"name": "P1", "position": [0, 0, )" +
                        std::to_string(length) + R"(]}]})"));
    wave = &get<EnemyEmitter>("Stage/Wave");
    manager = &get<shmup::SceneManager>("Manager");
  }
  /// The member's body hit by the player's gun, as a shot touching it would.
  void shoot(int member) {
    engine::SceneObject* m = wave->enemies.at(static_cast<size_t>(member)).get();
    ASSERT_NE(m, nullptr) << member;
    get<shmup::Weapon>("Gun").OnContact(m->node().child(0)->object());
  }
  EnemyEmitter* wave = nullptr;
  shmup::SceneManager* manager = nullptr;
};

TEST(WaveChain, FiveMembersPay100To500AndTheLastKillSpawnsTheChainBonus) {
  Waves t;
  t.loadWave(5, 1, 50);
  t.frames(60);
  ASSERT_EQ(t.wave->enemyCount, 5);
  EXPECT_EQ(t.wave->currentState, MyState::off);
  int expected = 0;
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(t.countNamed("ChainBonus"), 0) << k;
    // out of spawn order: the multiplier is the kill's order, not the member's
    t.shoot((k * 2) % 5);
    t.frames(40);
    expected += 100 * k;
    EXPECT_EQ(t.manager->totalScore, expected) << "kill " << k;
  }
  EXPECT_EQ(t.manager->totalScore, 1500);
  EXPECT_EQ(t.wave->enemyDestroyed, 5);
  EXPECT_EQ(t.countNamed("ChainBonus"), 1);
}

TEST(WaveChain, AnEscapedMemberCancelsTheBonusAndKillsWithoutABonusStillMultiply) {
  for (bool withBonus : {true, false}) {
    Waves t;
    t.loadWave(3, 10, 5, withBonus ? "ChainBonus" : "");
    t.frames(16);  // the first two are out, the third not yet
    t.shoot(0);
    t.frames(1);
    t.shoot(1);
    t.frames(120);  // the third flies to the end of the path and leaves
    engine::SceneObject* third = t.wave->enemies[2].get();
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->activeSelf()) << "it left the stage";
    EXPECT_EQ(t.wave->enemyDestroyed, 2);
    EXPECT_EQ(t.wave->enemyOnScreen, withBonus ? 0 : 2)
        << "a kill lowers the count on screen only in a wave with a bonus";
    EXPECT_EQ(t.manager->totalScore, 300);
    EXPECT_EQ(t.countNamed("ChainBonus"), 0);
  }
}

TEST(WaveChain, MembersEnterAtTheEmissionRateAfterActivationAndAResetRemovesThem) {
  Waves t;
  t.loadWave(4, 1, 50);
  auto& w = *t.wave;
  w.activeMeAtStart = false;
  w.ResetMe();
  t.frames(2);  // the members already out go at the frame's end
  EXPECT_EQ(t.countNamed("Member"), 0);
  w.emissionRate = 0.5f;
  t.frames(600 - static_cast<int>(engine::Time::frameCount()));
  const double activatedAt = engine::Time::stageTime();
  w.ActivateMe();
  EXPECT_EQ(w.currentState, MyState::on);
  std::vector<double> entered;
  for (int f = 0; f < 200 && entered.size() < 4; ++f) {
    int before = w.enemyCount;
    t.frames(1);
    if (w.enemyCount > before) entered.push_back(engine::Time::stageTime() - activatedAt);
  }
  ASSERT_EQ(entered.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GT(entered[i], 0.5 * (i + 1)) << i;
    // each member's interval counts from the frame it entered: up to a frame late apiece
    EXPECT_LT(entered[i], 0.5 * (i + 1) + (i + 1.5) * kDt) << i;
  }
  EXPECT_EQ(w.currentState, MyState::off);
  w.ResetMe();
  t.frames(1);
  EXPECT_EQ(t.countNamed("Member"), 0);
  EXPECT_EQ(w.currentState, MyState::waiting);
}

TEST(WaveSchedule, DelaysCountFromThePreviousWaveStartOneWaveAFrame) {
  Waves t;
  std::string waves;
  for (int i = 0; i < 3; ++i)
    waves += (i ? "," : "") + std::string(R"({"name": "W)") + std::to_string(i) +
             R"(", "components": [{"type": "EnemyEmitter", "enemy": "Member", "enemyNumber": 1,
                 "emissionRate": 100}], "children": [{"name": "P1", "position": [0, 0, 5]}]})";
  waves += R"(, {"name": "Schedule", "components": [{"type": "EnemyEmitterManager", "emitters": [
      {"emitter": "Stage/W0", "delay": 2}, {"emitter": "Stage/W1", "delay": 0},
      {"emitter": "Stage/W2", "delay": 5}]}]})";
  t.loadScene(stageWith(waves));
  auto& schedule = t.get<shmup::EnemyEmitterManager>("Stage/Schedule");
  auto state = [&](int i) {
    return t.get<EnemyEmitter>("Stage/W" + std::to_string(i)).currentState;
  };
  std::vector<double> started(3, -1);
  for (int f = 0; f < 9 * 60; ++f) {
    t.frames(1);
    for (int i = 0; i < 3; ++i)
      if (started[i] < 0 && state(i) == MyState::on) started[i] = engine::Time::stageTime();
  }
  EXPECT_GT(started[0], 2.0);
  EXPECT_LT(started[0], 2.0 + 1.5 * kDt);
  EXPECT_NEAR(started[1], started[0] + kDt, 1e-4) << "on the next frame";
  EXPECT_GT(started[2], started[1] + 5.0);
  EXPECT_LT(started[2], started[1] + 5.0 + 1.5 * kDt);
  EXPECT_TRUE(schedule.endReached);

  // a restart resets every wave and runs the schedule again from its first
  schedule.ResetEmitters();
  schedule.StartMe();
  EXPECT_FALSE(schedule.endReached);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(state(i), MyState::waiting) << i;
  t.manager = nullptr;
  t.get<shmup::SceneManager>("Manager").currentSceneStatus = shmup::SceneStatus::Paused;
  t.frames(3 * 60);
  EXPECT_EQ(state(0), MyState::waiting) << "no wave starts while the stage is not played";
  t.get<shmup::SceneManager>("Manager").currentSceneStatus = shmup::SceneStatus::Playing;
  t.frames(1);
  EXPECT_EQ(state(0), MyState::on);
}

}  // namespace
