// The first stage's hostiles as they ship, in their development scene: waves on the schedule
// paying their chain bonus, mines going off on their timer and on the ship's approach, turrets
// riding their turning platform, the laser harming only while it burns, the boss's whole
// fight to the won stage, and a restart in place that puts every hostile back.
#include "../StageFixture.h"
#include "engine/math/Interpolation.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Templates.h"
#include "engine/time/Time.h"
#include "game/arsenal/LaserBeam.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossElement.h"
#include "game/enemies/BossTrigger.h"
#include "game/enemies/EmenyFollowWaypoints.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyEmitter.h"
#include "game/enemies/EnemyEmitterManager.h"
#include "game/enemies/FollowWaypoints.h"
#include "game/enemies/Mine.h"
#include "game/enemies/Rotation.h"
#include "game/enemies/Turret.h"
#include "game/stage/PlayerShip.h"

#include <glm/geometric.hpp>

#include <set>

using namespace stagetest;
using shmup::Boss;
using shmup::BossElement;
using shmup::EnemyEmitter;
using shmup::Mine;
using shmup::SceneManager;
using shmup::SceneStatus;

namespace {

struct Hostiles : StageWorld {
  Hostiles() {
    world.system<engine::Scenes>().loadNow("HostileCheck");
    manager = &get<SceneManager>("Manager");
    ship = &get<shmup::PlayerShip>("Stage/Player");
    frames(1);  // the stage manager takes its first state
    manager->StartScene();
    // the ship flies in first, out of reach, before the tests place it
    for (int i = 0; i < 300 && ship->respawnAnimationOn; ++i) run(1.f / 60);
  }
  /// Frames with the ship kept out of harm's way unless a test lets it be hit.
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      if (shielded) ship->invulnerable = true;
      world.step(kDt);
    }
  }
  /// The stage root carried to world z (the follower goes on from there), or held there.
  void scrollTo(float z, bool hold = true) {
    find("Stage").node().setPosition({0, 0, z});
    get<shmup::FollowWaypoints>("Stage").stop = hold;
  }
  void placeShip(engine::vec3 world) { find("Stage/Player").node().setPosition(world); }
  /// Everything hostile but the listed objects of the course switched off, and no waves.
  void only(std::set<std::string> keep) {
    find("Stage/Waves").setActive(false);
    engine::Node& course = find("Course").node();
    for (int i = 0; i < course.childCount(); ++i) {
      engine::SceneObject& o = course.child(i)->object();
      if (!keep.count(o.name())) o.setActive(false);
    }
  }
  int shots(const char* name) { return countNamed(name); }

  SceneManager* manager = nullptr;
  shmup::PlayerShip* ship = nullptr;
  bool shielded = true;
};

TEST(StageHostiles, TheScheduleBringsSixKindsOfShipAndAWholeWaveDestroyedDropsItsChainBonus) {
  Hostiles s;
  auto& schedule = s.get<shmup::EnemyEmitterManager>("Stage/Waves/Schedule");
  std::set<std::string> kinds;
  float start = 0;
  for (auto& e : schedule.emitters) {
    ASSERT_TRUE(e.emitter);
    kinds.insert(e.emitter->enemy->object().name());
    start += e.delay;
    EXPECT_LT(start, 140.f) << "every wave has begun before the boss";
  }
  EXPECT_GE(kinds.size(), 6u);
  // each kind reads at a glance: a model of its own
  std::set<std::string> models;
  for (auto& e : schedule.emitters)
    if (auto* body = e.emitter->enemy->object().getComponent<shmup::Enemy>()->avatarRenderer.get())
      if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(body))
        if (engine::Mesh* m = mesh->mesh()) models.insert(m->name);
  EXPECT_EQ(models.size(), kinds.size());

  // the first wave: every member shot down as it enters, kill by kill
  EnemyEmitter& wave = *schedule.emitters[0].emitter;
  const int members = wave.enemyNumber;
  int killed = 0;
  for (int frame = 0; frame < 60 * 12 && killed < members; ++frame) {
    s.run(1.f / 60);
    for (auto& m : wave.enemies)
      if (engine::SceneObject* o = m.get(); o && o->activeSelf())
        if (auto* e = o->getComponent<shmup::Enemy>(); e && !e->dying) {
          EXPECT_EQ(s.countNamed(wave.chainBonus->name()), 0) << "before the last kill";
          e->TakeDamage(100);
          ++killed;
        }
  }
  ASSERT_EQ(killed, members);
  EXPECT_EQ(wave.enemyDestroyed, members);
  s.run(1);
  EXPECT_EQ(s.countNamed(wave.chainBonus->name()), 1);
  // k-th kill pays k times the base score
  int base = wave.enemy->object().getComponent<shmup::Enemy>()->score;
  EXPECT_EQ(s.manager->totalScore, base * members * (members + 1) / 2);

  // the second wave comes on its own delay after the first
  EnemyEmitter& second = *schedule.emitters[1].emitter;
  EXPECT_EQ(second.currentState, shmup::MyState::waiting);
  s.run(schedule.emitters[0].delay + schedule.emitters[1].delay - engine::Time::stageTime() + 0.2f);
  EXPECT_NE(second.currentState, shmup::MyState::waiting);
}

TEST(StageHostiles, ATimerMineCountsFromWhenItIsSeenAndAProximityMineWaitsForTheShip) {
  Hostiles s;
  s.only({"TimerMineA", "ProxMineA"});
  Mine& timer = s.get<Mine>("Course/TimerMineA");
  Mine& near = s.get<Mine>("Course/ProxMineA");
  s.run(timer.timerTrigger + 1);
  EXPECT_FALSE(timer.mineTriggered) << "off screen the count has not begun";

  s.scrollTo(timer.node().position().z - 4);
  s.run(timer.timerTrigger - 0.3f);
  EXPECT_FALSE(timer.mineTriggered);
  s.run(0.6f);
  EXPECT_TRUE(timer.mineTriggered);
  EXPECT_TRUE(timer.mineActive);
  s.run(timer.explosionDelay + 0.1f);
  EXPECT_FALSE(timer.mineActive) << "exploded";
  EXPECT_TRUE(s.find("Course/TimerMineA/Guns").activeSelf());
  EXPECT_GE(s.shots("EnemyOrbShot"), 8) << "a ring of shots";

  const engine::vec3 at = near.node().position();
  s.scrollTo(at.z + 4);
  s.placeShip(at + engine::vec3(near.proximityTrigger + 0.5f, 0, 0));
  s.run(1);
  EXPECT_FALSE(near.mineTriggered);
  s.placeShip(at + engine::vec3(near.proximityTrigger - 0.1f, 0, 0));
  s.run(0.1f);
  EXPECT_TRUE(near.mineTriggered);
  s.run(near.explosionDelay + 0.1f);
  EXPECT_FALSE(near.mineActive);
}

TEST(StageHostiles, PlatformTurretsRideTheirTurningPlatformAndKeepAimingAtTheShip) {
  auto angle = [](engine::vec3 a, engine::vec3 b) {
    return glm::degrees(
        std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
  };
  auto flat = [](engine::vec3 v) { return engine::vec3(v.x, 0, v.z); };
  for (const char* name : {"SpinPlatform", "SwingPlatform"}) {
    SCOPED_TRACE(name);
    Hostiles s;
    s.only({name});
    const std::string at = std::string("Course/") + name;
    engine::Node& platform = s.find(at).node();
    engine::Node& turret = s.find(at + "/TurretL").node();
    s.scrollTo(platform.position().z + 2);
    s.placeShip(platform.position() + engine::vec3(3, 0, -7));
    s.run(3);  // the turrets settle on the ship
    EXPECT_EQ(s.get<shmup::Turret>(at + "/TurretL").target.get(), &s.find("Stage/Player").node());

    float worst = 0, turned = 0;
    for (int frame = 0; frame < 60 * 4; ++frame) {
      const engine::vec3 offset = turret.position() - platform.position();
      const engine::quat turn = platform.rotation();
      s.run(1.f / 60);
      const float step = engine::angleBetween(turn, platform.rotation());
      turned += step;
      EXPECT_NEAR(angle(offset, turret.position() - platform.position()), step, 0.1f)
          << "the turret rides the platform";
      for (const char* side : {"/TurretL", "/TurretR"}) {
        engine::Node& gun = s.find(at + side + "/Pivot/Yaw/Gun").node();
        const engine::vec3 toShip = s.find("Stage/Player").node().position() - gun.position();
        worst = std::max(worst, angle(flat(gun.forward()), flat(toShip)));
      }
    }
    EXPECT_GT(turned, 20.f) << "the platform turned";
    EXPECT_LT(worst, 10.f) << "and its gun keeps aiming at the ship";
  }
}

TEST(StageHostiles, TheLaserHurtsTheShipInItsPathOnlyWhileItBurns) {
  Hostiles s;
  s.only({"LaserLeft"});
  auto& laser = s.get<shmup::LaserBeam>("Course/LaserLeft/Beam");
  const float z = laser.node().position().z;
  s.scrollTo(z + 9);  // a ship that respawns lands at the start point, beside the beam
  s.placeShip({0, 0, z});
  s.shielded = false;
  int losses = 0, framesOn = 0;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    const int lives = s.ship->currentLives;
    s.ship->invulnerable = false;  // every touch of the beam counts
    s.run(1.f / 60);
    if (laser.readyTofire) ++framesOn;
    if (s.ship->currentLives < lives) {
      ++losses;
      EXPECT_TRUE(laser.readyTofire) << "hurt at frame " << frame << " while the beam was off";
      s.ship->currentLives = 3;  // keep playing: the test counts hits, not the game over
    }
  }
  EXPECT_GT(framesOn, 0);
  EXPECT_GT(losses, 0);
  s.run(3);                    // the last respawn over
  s.placeShip({0, 0, z + 3});  // beside the beam it never hurts
  for (int frame = 0; frame < 60 * 6; ++frame) {
    const int lives = s.ship->currentLives;
    s.ship->invulnerable = false;
    s.run(1.f / 60);
    EXPECT_EQ(s.ship->currentLives, lives) << frame;
  }
}

struct Fight : Hostiles {
  Fight() {
    only({});
    boss = &get<Boss>("Boss/Boss");
    scrollTo(298);
    placeShip({0, 0, 295});
  }
  BossElement& el(const std::string& name) { return get<BossElement>("Boss/Boss/" + name); }
  Boss* boss = nullptr;
};

TEST(StageHostiles, TheBossEntersSwitchesTacticLosesElementsAndDiesWithItsClipToWinTheStage) {
  Fight s;
  engine::log::Capture log;
  s.ship->InvulnerabilityOff();  // the ship's hit volume is back on: it meets the trigger
  s.run(0.2f);
  EXPECT_TRUE(s.get<shmup::BossTrigger>("Boss/BossTrigger").triggered);
  EXPECT_TRUE(log.contains("PlayIntro()"));
  EXPECT_TRUE(s.find("Boss/HealthBar").activeSelf());
  EXPECT_EQ(s.get<engine::ui::Text>("Boss/HealthBar/Name").text, s.boss->bossName);
  EXPECT_FALSE(s.boss->vulnerable) << "not during its entrance";
  EXPECT_FALSE(s.el("CannonLeft").vulnerable);
  s.run(3.2f);
  EXPECT_TRUE(log.contains("Boss start tactic: 0 = BossTacticSweep"));
  EXPECT_TRUE(s.el("CannonLeft").vulnerable);
  EXPECT_FALSE(s.el("Core").vulnerable);
  s.run(2);
  EXPECT_GT(s.shots("EnemyAimedShot") + s.shots("EnemyOrbShot"), 0) << "the cannons fire";

  s.el("CannonLeft").TakeDamage(1000);
  s.run(0.1f);
  EXPECT_FALSE(s.find("Boss/Boss/CannonLeft").activeSelf()) << "the element is gone";
  EXPECT_EQ(s.boss->currentTactic, 0);
  s.el("CannonRight").TakeDamage(1000);
  EXPECT_EQ(s.boss->currentTactic, 1);
  EXPECT_TRUE(log.contains("PlayIntro: 1 = BossTransform"));
  EXPECT_TRUE(s.find("Boss/Boss/Frame/ScorchA").activeSelf()) << "a damage mark at 85 %";
  s.run(2.2f);
  EXPECT_TRUE(log.contains("Boss start tactic: 1 = BossTacticFury"));
  EXPECT_TRUE(s.el("Core").vulnerable);

  s.el("Core").TakeDamage(1000);
  EXPECT_EQ(s.boss->hp, 0);
  EXPECT_EQ(s.manager->currentSceneStatus, SceneStatus::sceneEnd);
  EXPECT_TRUE(s.find("Boss/Boss").activeSelf()) << "shown again for its death clip";
  for (const char* fx : {"ScorchB", "ScorchC", "ScorchD", "FireC"})
    EXPECT_TRUE(s.find(std::string("Boss/Boss/Frame/") + fx).activeSelf()) << fx;
  EXPECT_FALSE(log.contains("Win"));
  s.run(2.5f);
  EXPECT_FALSE(s.find("Canvas/Win").activeSelf()) << "the clip still plays";
  s.run(2);  // the boss's last blast slows the clock for a moment: the clip ends that much later
  EXPECT_TRUE(log.contains("Win"));
  EXPECT_TRUE(s.find("Canvas/Win").activeSelf());
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST(StageHostiles, ARestartInPlacePutsEveryHostileBack) {
  Hostiles s;
  auto& spin = s.find("Course/SpinPlatform").node();
  const engine::quat spin0 = s.get<shmup::Rotation>("Course/SpinPlatform").originalRotation;
  const engine::vec3 tank0 = s.find("Course/TankARoute/A").node().position();
  s.run(14);  // two waves under way, the stage scrolled
  EXPECT_GT(s.countNamed("EnemyDart"), 0);
  // knock out a little of everything
  s.get<shmup::Enemy>("Course/SentryA").TakeDamage(1000);
  s.get<Mine>("Course/TimerMineA").TriggerMine();
  s.get<shmup::Enemy>("Course/SpinPlatform/TurretL").TakeDamage(1000);
  s.scrollTo(spin.position().z, false);
  s.run(3);
  EXPECT_FALSE(s.get<Mine>("Course/TimerMineA").mineActive);
  s.scrollTo(298, false);
  s.placeShip({0, 0, 295});
  s.run(4);
  Boss& boss = s.get<Boss>("Boss/Boss");
  s.get<BossElement>("Boss/Boss/CannonLeft").TakeDamage(1000);
  s.run(0.5f);
  ASSERT_LT(boss.hp, boss.startHp);

  s.manager->Restart();
  s.run(1.f / 60);
  EXPECT_EQ(s.countNamed("EnemyDart"), 0) << "wave members are removed";
  EXPECT_LT(s.find("Stage").node().position().z, 1.f) << "back at the route's start";
  auto& sentry = s.get<shmup::Enemy>("Course/SentryA");
  EXPECT_TRUE(sentry.object().activeSelf());
  EXPECT_EQ(sentry.hp, sentry.startHp);
  auto& mine = s.get<Mine>("Course/TimerMineA");
  EXPECT_TRUE(mine.mineActive);
  EXPECT_FALSE(mine.mineTriggered);
  EXPECT_FALSE(s.find("Course/TimerMineA/Guns").activeSelf());
  EXPECT_TRUE(s.find("Course/SpinPlatform/TurretL").activeSelf());
  EXPECT_GT(std::abs(glm::dot(spin.rotation(), spin0)), 0.9999f);
  EXPECT_LT(glm::distance(s.find("Course/TankA").node().position(), tank0), 0.01f);
  EXPECT_FALSE(s.get<shmup::BossTrigger>("Boss/BossTrigger").triggered);
  EXPECT_EQ(boss.hp, boss.startHp);
  EXPECT_EQ(boss.currentTactic, 0);
  EXPECT_FALSE(s.find("Boss/HealthBar").activeSelf());
  EXPECT_TRUE(s.find("Boss/Boss/CannonLeft").activeSelf());
}

}  // namespace

namespace {

// A shot fired where no camera sees it never leaves the view, so it must not fly on for ever:
// it is removed once it has gone unseen for its trigger's limit; one in view stays.
TEST(StageHostiles, AShotNoCameraEverSeesIsRemovedOnceItsUnseenLimitPasses) {
  Hostiles s;
  s.only({});
  engine::SceneObject* proto = s.world.system<engine::Templates>().find("EnemySlowShot");
  ASSERT_NE(proto, nullptr);
  engine::vec3 stage = s.find("Stage").node().position();
  engine::Ref<engine::SceneObject> unseen(
      &s.world.clone(*proto, stage + engine::vec3(400, 0, 400), engine::quat(1, 0, 0, 0)));
  engine::Ref<engine::SceneObject> seen(
      &s.world.clone(*proto, stage + engine::vec3(0, 0, -4), engine::quat(1, 0, 0, 0)));
  s.run(4);
  EXPECT_TRUE(unseen) << "an unseen shot flies while its limit runs";
  EXPECT_TRUE(seen);
  s.run(1.5f);
  EXPECT_FALSE(unseen) << "the unseen shot flew on past its limit";
  EXPECT_TRUE(seen) << "a shot in view is left to leave the view";
}

}  // namespace
