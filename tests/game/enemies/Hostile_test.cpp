// The boss fight (tactics by hit points and by destroyed elements, the win, a restart during a
// transformation), mines, swinging parts and turrets, and the player's shots routed to each.
#include "../StageFixture.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/math/Interpolation.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossElement.h"
#include "game/enemies/BossTrigger.h"
#include "game/enemies/Emitter.h"
#include "game/enemies/EmitterGroup.h"
#include "game/enemies/Mine.h"
#include "game/enemies/Rotation.h"
#include "game/enemies/Turret.h"
#include "game/stage/SceneManager.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>

using namespace shmup;
using stagetest::StageWorld;

/// Stands in for a mine's gun group: counts the blasts it is asked for.
class BlastCounter : public EmitterGroup {
  ENGINE_COMPONENT(BlastCounter, EmitterGroup)
 public:
  // Both counters run from scene load, so a test that expects 1 also shows that no earlier call
  // was made.
  int32_t shots = 0;
  int32_t resets = 0;
  // Neither override calls the base class, so no bullet appears and the counts are purely the
  // calls the group received.
  void Shot() override { ++shots; }
  void ResetMe() override { ++resets; }
};

void BlastCounter::describe(engine::Describe<BlastCounter>& d) {
  d.field("shots", &BlastCounter::shots).field("resets", &BlastCounter::resets);
}

namespace {

// The static's initialiser runs once per process, however many stages are built. The comma
// expression supplies the bool, whatever registerType returns. It has to run before a scene that
// names "BlastCounter" is loaded.
void registerOnce() {
  static bool done = (engine::registerType<BlastCounter>(), true);
  (void)done;
}

// A fragment, not a whole document: callers put it straight after the opening of the objects array
// and add their own comma behind it. The stage starts in "Playing", so no test has to leave the
// start screen first. Start and respawn share one node, at the place where the ship already
// stands.
const char* kManager = R"(
  { "name": "Screens", "children": [ { "name": "Start" }, { "name": "Game" }, { "name": "Pause" },
                                     { "name": "Win" }, { "name": "Over" } ] },
  { "name": "Respawn", "position": [0, 0, -6] },
  { "name": "Player", "tag": "Player", "position": [0, 0, -6], "components": [
      { "type": "PlayerShip", "startLives": 3, "respawnSpeed": 100, "respawnPoint": "Respawn",
        "startPoint": "Respawn" }, { "type": "SphereVolume", "radius": 0.3, "trigger": true } ] },
  { "name": "Manager", "components": [ { "type": "SceneManager", "playerTransform": "Player",
      "startScreen": "Screens/Start", "gameScreen": "Screens/Game", "pauseScreen": "Screens/Pause",
      "winScreen": "Screens/Win", "gameOverScreen": "Screens/Over", "initialSceneStatus": "Playing" } ] })";

// Builds one child of the boss. A and B sit 4 to either side and C 4 along z, so the volumes
// (radius 0.5 here, 1 on the boss) stay apart and a small shot placed on one touches nothing else.
// The renderer path leads back to the element itself, so the name must be a direct child of
// "Boss".
std::string element(const std::string& name, float hp) {
  const float x = name == "A" ? -4.f : name == "B" ? 4.f : 0.f;
  return R"({ "name": ")" + name + R"(", "tag": "Enemy", "position": [)" + std::to_string(x) +
         R"(, 0, )" + (name == "C" ? "4" : "0") + R"(], "components": [
      { "type": "BossElement", "myBoss": "Boss", "hp": )" +
         std::to_string(hp) + R"(, "avatarRenderer": "Boss/)" + name + R"(" },
      { "type": "SphereVolume", "radius": 0.5, "trigger": true },
      { "type": "MeshRenderer", "mesh": "Cube", "material": "StageTarget" } ] })";
}

/// A boss with elements A and B in its first tactic and C in its second.
struct BossStage : StageWorld {
  // The boss's and second tactic's extra fields are spliced in behind a complete field, so a
  // non-empty string must begin with a comma. The second tactic's threshold is fixed at 50 and the
  // smoke effect's at 30; tests pick element hit points to land around those.
  BossStage(const std::string& trigger, float hpA, float hpB, float hpC,
            const std::string& bossFields = "", const std::string& tactic1Fields = "") {
    // The boss scene has no counter of its own, but the damage routing test loads a mine with one
    // into this same stage.
    registerOnce();
    load(std::string(R"({ "objects": [)") + kManager + R"(,
      { "name": "Boss", "position": [0, 0, 8], "components": [
          { "type": "Boss", "bossName": "Kraken", "nextTacticTrigger": ")" +
         trigger + R"(" )" + bossFields + R"(,
            "tactics": [ { "bossElements": ["Boss/A", "Boss/B"] },
                         { "hpTrigger": 50, "bossElements": ["Boss/C"] )" +
         tactic1Fields + R"( } ],
            "damageFxs": [ { "hpTrigger": 30, "objFx": ["Smoke"] } ] },
          { "type": "Animation", "playAutomatically": false },
          { "type": "SphereVolume", "radius": 1, "trigger": true } ],
        "children": [ )" +
         element("A", hpA) + "," + element("B", hpB) + "," + element("C", hpC) + R"( ] },
      { "name": "Smoke", "active": false }, { "name": "Bar", "active": false },
      { "name": "Trigger", "position": [0, 0, 3], "components": [ { "type": "BossTrigger", "target": "Boss" },
          { "type": "BoxVolume", "size": [4, 1, 1], "trigger": true } ] } ] })");
    // The boss sums its elements while starting up, so tests may read its hit points only after
    // these frames.
    frames(2);
    boss = &get<Boss>("Boss");
  }
  // Looks the element up on each call, and also finds one that has been switched off, which the
  // tests use to inspect destroyed elements.
  BossElement& el(const char* name) { return get<BossElement>(std::string("Boss/") + name); }
  Boss* boss = nullptr;
};

// the boss's full hit points are its elements' sum; an element passes on only what it had left
TEST(BossFight, ElementsAddUpToTheBossAndPassOnNoMoreThanTheyHave) {
  // The hit points add up to 5 + 45 + 50 = 100, so points and percentages are the same number
  // here.
  BossStage s("percentualHp", 5, 45, 50);
  EXPECT_FLOAT_EQ(s.boss->startHp, 100);
  EXPECT_FALSE(s.boss->vulnerable);
  s.el("A").TakeDamage(20);  // not yet active: nothing happens
  EXPECT_FLOAT_EQ(s.boss->hp, 100);
  EXPECT_FLOAT_EQ(s.el("A").hp, 5);
  s.boss->ActivateMe();
  // A has 5 left, so a hit of 20 takes only 5 from the boss: 100 becomes 95, not 80.
  s.el("A").TakeDamage(20);
  EXPECT_FLOAT_EQ(s.boss->hp, 95);
  EXPECT_FALSE(s.el("A").object().activeSelf());
  s.el("A").TakeDamage(20);  // destroyed: a second hit passes nothing on
  EXPECT_FLOAT_EQ(s.boss->hp, 95);
}

TEST(BossFight, TacticsChangeByHitPointsJudgedBeforeTheHitOrByTheLastElementOfTheTactic) {
  // The expected tactic is checked right after the hit, with no frame run in between, so the
  // change has to happen inside TakeDamage.
  struct Step {
    const char* element;
    float damage;
    int tacticAfter;
  };
  struct Case {
    const char* what;
    const char* trigger;
    std::vector<Step> steps;
  };
  // With elements of 30, 40 and 30 the first case goes 100, 80, 50, 49; only the third hit finds
  // the boss at 50. In the third case B keeps 39 of its 40, so the first tactic still has a living
  // element.
  for (const Case& c : {
           // 100 in all, the second tactic at 50: the hit that finds the boss at 50 or less
           // moves it on, the one that brings it there does not
           Case{"hit points", "percentualHp", {{"B", 20, 0}, {"A", 30, 0}, {"B", 1, 1}}},
           Case{"hit points, above the threshold", "percentualHp", {{"B", 10, 0}, {"B", 10, 0}}},
           // both elements of the first tactic destroyed, whatever the hit points
           Case{"destroyed elements", "bossElemetsDestroyed", {{"A", 30, 0}, {"B", 1, 0}}},
           Case{"destroyed elements, the last one",
                "bossElemetsDestroyed",
                {{"A", 30, 0}, {"B", 40, 1}}},
       }) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh stage, so no damage carries over from the one before.
    BossStage s(c.trigger, 30, 40, 30);
    // Opened before the activation, because the line for tactic 0 is written during that call.
    engine::log::Capture log;
    s.boss->ActivateMe();
    EXPECT_TRUE(log.contains("Boss start tactic: 0 = "));
    for (const Step& step : c.steps) {
      s.el(step.element).TakeDamage(step.damage);
      EXPECT_EQ(s.boss->currentTactic, step.tacticAfter) << step.element << " " << step.damage;
    }
    // C belongs to the second tactic alone, so whether it can be hurt shows if that tactic really
    // opened, beyond the index having moved.
    if (c.steps.back().tacticAfter == 1) {
      EXPECT_TRUE(log.contains("Boss start tactic: 1 = "));
      EXPECT_TRUE(s.el("C").vulnerable);
    } else {
      EXPECT_FALSE(s.el("C").vulnerable);
    }
  }
}

TEST(BossFight, WithoutADeathClipTheLastElementWinsTheStageInTheSameCall) {
  BossStage s("bossElemetsDestroyed", 10, 10, 10);
  SceneManager& manager = s.get<SceneManager>("Manager");
  s.boss->ActivateMe();
  s.el("A").TakeDamage(10);
  s.el("B").TakeDamage(10);
  // C can be hurt only once its tactic has begun, so the rest of the test would mean nothing
  // without this.
  ASSERT_EQ(s.boss->currentTactic, 1);
  // The hits so far found the boss at 100 % and 67 %, and it now stands at 10 of 30, about 33 %,
  // still above the effect's 30 %.
  EXPECT_FALSE(s.find("Smoke").activeSelf());
  // Captured from here on, so the "Win" line can only come from the final hit.
  engine::log::Capture log;
  s.el("C").TakeDamage(10);
  EXPECT_TRUE(log.contains("Win"));
  EXPECT_EQ(manager.currentSceneStatus, SceneStatus::sceneEnd);
  EXPECT_TRUE(s.find("Screens/Win").activeSelf());
  // the damage effect never met its threshold while a tactic remained; death starts it
  EXPECT_TRUE(s.find("Smoke").activeSelf());
}

// a damage effect shows at its threshold in the last tactic as well, while the boss still fights
TEST(BossFight, ADamageEffectStartsAtItsThresholdInTheLastTacticToo) {
  // In all 100 points. The hits below leave 60, 45, 44, 24 and 23, and each threshold is compared
  // with the value before the hit, which is why a hit of 1 follows each large one.
  BossStage s("percentualHp", 30, 40, 30);
  s.boss->ActivateMe();
  s.el("B").TakeDamage(40);
  s.el("A").TakeDamage(15);
  s.el("A").TakeDamage(1);  // found at 45 %: the last tactic begins
  ASSERT_EQ(s.boss->currentTactic, 1);
  s.el("C").TakeDamage(20);  // found at 44 %
  EXPECT_FALSE(s.find("Smoke").activeSelf());
  s.el("C").TakeDamage(1);  // found at 24 %, at or below the effect's 30 %
  EXPECT_TRUE(s.find("Smoke").activeSelf());
  EXPECT_GT(s.boss->hp, 0.f) << "long before its death";
}

TEST(BossFight, ARestartDuringATransformationLeavesTheBossIdleAndTheNextFightPlaysNormally) {
  // The scene's tactic refers to this clip by name, so it is added before the stage is built. Its
  // length of 1 second is what the frame counts below are measured against.
  auto clip = std::make_unique<engine::AnimationClip>();
  clip->name = "KrakenTransform";
  clip->length = 1;
  engine::AnimationClip::add(std::move(clip));
  // The boss carries the Animation component itself, so it is named as its own secondary
  // animation. "Bar" starts inactive, which lets the test see it shown and hidden.
  BossStage s("bossElemetsDestroyed", 10, 10, 10, R"(, "secondaryAnim": "Boss", "hpGui": "Bar")",
              R"(, "transformationAnim": "KrakenTransform")");
  SceneManager& manager = s.get<SceneManager>("Manager");
  BossTrigger& trigger = s.get<BossTrigger>("Trigger");
  // Destroying both elements of the first tactic is what this trigger waits for. The same steps
  // serve both fights, so the second one must find the elements restored to pass.
  auto toSecondTactic = [&] {
    s.boss->ActivateMe();
    s.el("A").TakeDamage(10);
    s.el("B").TakeDamage(10);
  };
  engine::log::Capture log;
  toSecondTactic();
  ASSERT_TRUE(s.boss->tranformationIsPlaying);
  EXPECT_TRUE(log.contains("PlayIntro: 1 = KrakenTransform"));
  // A third of a second, well inside the clip, so the restart interrupts it.
  s.frames(20);
  // The fight was started by a direct call and not by the ship's touch, so the flag is set by hand
  // to give the restart something to clear.
  trigger.triggered = true;
  manager.Restart();
  EXPECT_TRUE(log.contains("Boss reset"));
  EXPECT_FALSE(trigger.triggered);
  EXPECT_FALSE(s.boss->tranformationIsPlaying);
  EXPECT_FALSE(s.boss->vulnerable);
  EXPECT_EQ(s.boss->currentTactic, 0);
  EXPECT_FLOAT_EQ(s.boss->hp, 30);
  EXPECT_FALSE(s.find("Bar").activeSelf());
  // A and B were switched off when destroyed and C was untouched; all three must end in the same
  // idle state with full hit points.
  for (const char* e : {"A", "B", "C"}) {
    EXPECT_TRUE(s.el(e).object().activeSelf()) << e;
    EXPECT_FALSE(s.el(e).vulnerable) << e;
    EXPECT_FLOAT_EQ(s.el(e).hp, 10) << e;
  }
  // One and a half seconds, far more than the two thirds of a second the clip had left, so an end
  // still pending would have shown up.
  s.frames(90);  // the cancelled end of the transformation never comes
  EXPECT_EQ(log.count("EndTranformation()"), 0);
  // Emptied so that the count of 1 below belongs to the second fight alone.
  log.clear();
  toSecondTactic();
  EXPECT_TRUE(s.find("Bar").activeSelf());
  EXPECT_TRUE(log.contains("PlayIntro: 1 = KrakenTransform"));
  // Just past the clip's one second, so its end has arrived and the second tactic has opened.
  s.frames(70);
  EXPECT_EQ(log.count("EndTranformation()"), 1);
  EXPECT_TRUE(log.contains("Boss start tactic: 1 = "));
  EXPECT_TRUE(s.el("C").vulnerable);
}

TEST(BossFight, TheTriggerStartsTheFightOncePerAttemptHoweverOftenTheShipTouchesIt) {
  BossStage s("percentualHp", 10, 10, 10);
  SceneManager& manager = s.get<SceneManager>("Manager");
  // The scene text names neither the trigger nor the boss in the manager's fields, so these links
  // are made while the stage starts.
  EXPECT_EQ(manager.stageBossTrigger.get(), &s.get<BossTrigger>("Trigger"));
  EXPECT_EQ(manager.stageBoss.get(), s.boss);
  engine::log::Capture log;
  engine::Node& ship = s.find("Player").node();
  // Puts the ship inside the trigger's box at z 3 and then takes it back out. Leaving matters: it
  // makes the next pass a new contact instead of a continued one. The frames give the physics time
  // to notice each move.
  auto passThrough = [&] {
    ship.setPosition({0, 0, 3});
    s.frames(3);
    ship.setPosition({0, 0, -6});
    s.frames(3);
  };
  passThrough();
  passThrough();
  // The text with parentheses is the start of the fight; a transformation logs "PlayIntro: 1 = "
  // and is not counted here.
  EXPECT_EQ(log.count("PlayIntro()"), 1);
  EXPECT_TRUE(s.boss->vulnerable);
  manager.Restart();
  s.frames(3);
  passThrough();
  EXPECT_EQ(log.count("PlayIntro()"), 2);
}

// ---- mines ----

/// A mine at the origin with a counting gun group; the player ship sits at `shipZ`.
struct MineStage : StageWorld {
  // As with the boss, extra fields must begin with a comma. The default ship distance of 20 keeps
  // a proximity mine with a range of 3 quiet until a test moves the ship.
  explicit MineStage(const std::string& mineFields, float shipZ = -20) {
    registerOnce();
    std::string scene = std::string(R"({ "objects": [)") + kManager + R"(,
      { "name": "Mine", "components": [
          { "type": "Mine", "vulnerable": true, "destroyable": true, "hp": 3,
            "avatarRenderer": "Mine/Body", "avatarColliderObj": "Mine/Body",
            "deactivateMeWhenDestroyed": true, "emitterGroup": "Mine/Guns" )" +
                        mineFields + R"( } ],
        "children": [
          { "name": "Body", "tag": "Enemy", "components": [
              { "type": "SphereVolume", "radius": 0.5, "trigger": true },
              { "type": "MeshRenderer", "mesh": "Cube", "material": "StageTarget" } ] },
          { "name": "Guns", "active": false, "components": [ { "type": "BlastCounter" } ] } ] } ] })";
    load(scene);
    // Moved before the first frame, because the scene text places the ship at -6 and the mine may
    // judge its distance at once.
    find("Player").node().setPosition({0, 0, shipZ});
    // Exactly one frame: the test of the timer mine without delay relies on the stage having run
    // no more than this.
    frames(1);
    mine = &get<Mine>("Mine");
    guns = &get<BlastCounter>("Mine/Guns");
  }
  Mine* mine = nullptr;
  BlastCounter* guns = nullptr;
};

TEST(Mines, AProximityMineTriggersOnlyWhenTheShipIsNearerThanItsRange) {
  // 3 is exact as a float, so the second distance tests the boundary itself: a ship exactly at the
  // range does not trigger the mine.
  for (float distance : {2.9f, 3.f}) {
    SCOPED_TRACE(distance);
    MineStage s(R"(, "mineType": "proximity", "proximityTrigger": 3, "explosionDelay": 0.5)");
    s.find("Player").node().setPosition({0, 0, -distance});
    s.frames(1);
    EXPECT_EQ(s.mine->mineTriggered, distance < 3.f);
  }
}

TEST(Mines, TriggeredTwiceItExplodesOnceAtTheDelayAfterTheFirstTrigger) {
  MineStage s(R"(, "mineType": "proximity", "proximityTrigger": 3, "explosionDelay": 0.5,
               "damageTriggerMine": true)");
  s.find("Player").node().setPosition({0, 0, -2});
  s.frames(1);
  ASSERT_TRUE(s.mine->mineTriggered);
  // Frames since the trigger: 15 here, 29 after the next wait (0.48 s, no blast yet) and 31 after
  // the last (0.52 s, blast). Had the hit restarted the countdown, the blast would come at about
  // frame 45.
  s.frames(15);
  s.mine->TakeDamage(1);  // a second trigger, by a hit that leaves it alive
  EXPECT_FLOAT_EQ(s.mine->hp, 2);
  s.frames(14);  // 0.5 s after the first trigger, not after the second
  EXPECT_EQ(s.guns->shots, 0);
  s.frames(2);
  EXPECT_EQ(s.guns->shots, 1);
  // The counter's overrides leave these flags alone, so they show how the group was set up for its
  // single blast.
  EXPECT_TRUE(s.guns->blastOnlyOnce);
  EXPECT_TRUE(s.guns->canShot);
  EXPECT_TRUE(s.find("Mine/Guns").activeSelf());
  EXPECT_FALSE(s.mine->mineActive);
  EXPECT_FALSE(s.find("Mine/Body").activeSelf());
  // A further second, long enough for a second blast counted from the hit to appear if there were
  // one.
  s.frames(60);
  EXPECT_EQ(s.guns->shots, 1);
  // a restart arms it again with its guns put away
  s.mine->RestoreMe();
  EXPECT_TRUE(s.mine->mineActive);
  EXPECT_FALSE(s.mine->mineTriggered);
  EXPECT_FALSE(s.find("Mine/Guns").activeSelf());
  EXPECT_EQ(s.guns->resets, 1);
}

TEST(Mines, HitsTriggerOnlyWithDamageThatLeavesItAliveAndAKillFiresNothing) {
  // The timer of 100 seconds is far beyond the test's length, so only hits can trigger this mine.
  MineStage s(R"(, "mineType": "timer", "timerTrigger": 100, "explosionDelay": 0.2,
               "damageTriggerMine": true)");
  s.mine->TakeDamage(0);
  EXPECT_FALSE(s.mine->mineTriggered);
  s.mine->TakeDamage(1);
  EXPECT_TRUE(s.mine->mineTriggered);
  // Its hit points went 3, 2, 0. The wait of half a second below outlasts the 0.2 s countdown, so
  // a blast that survived the death would be counted.
  s.mine->TakeDamage(2);  // destroyed during its countdown: it dies as an enemy
  EXPECT_FALSE(s.find("Mine").activeSelf());
  s.frames(30);
  EXPECT_EQ(s.guns->shots, 0);
}

TEST(Mines, AnExplosionFiresOneBlastFromEveryGunOfItsGroupAndARestartArmsThemAgain) {
  StageWorld s;
  std::string guns;
  // Four guns facing 0, 90, 180 and 270 degrees; the comma goes before each one but the first.
  // This test uses real emitters, since a counter can't show what the individual guns do.
  for (int k = 0; k < 4; ++k)
    guns += std::string(k ? "," : "") + R"({ "name": "Gun)" + std::to_string(k) +
            R"(", "rotation": [0, )" + std::to_string(k * 90) +
            R"(, 0], "components": [ { "type": "Emitter", "blastFrequency": 0.1 } ] })";
  s.load(std::string(R"({ "objects": [)") + kManager + R"(,
      { "name": "Mine", "components": [
          { "type": "Mine", "vulnerable": true, "destroyable": true, "hp": 3,
            "avatarRenderer": "Mine/Body", "avatarColliderObj": "Mine/Body",
            "mineType": "timer", "timerTrigger": 0, "explosionDelay": 1,
            "emitterGroup": "Mine/Guns" } ],
        "children": [
          { "name": "Body", "tag": "Enemy", "components": [
              { "type": "SphereVolume", "radius": 0.5, "trigger": true },
              { "type": "MeshRenderer", "mesh": "Cube", "material": "StageTarget" } ] },
          { "name": "Guns", "active": false, "components": [
              { "type": "EmitterGroup", "bullet": "EnemyShot", "blastLeght": 2,
                "pauseBetweenBlasts": 1 } ],
            "children": [ )" +
         guns + R"( ] } ] } ] })");
  s.find("Player").node().setPosition({0, 0, -20});
  Mine& mine = s.get<Mine>("Mine");
  auto gun = [&](int k) -> Emitter& { return s.get<Emitter>("Mine/Guns/Gun" + std::to_string(k)); };
  // The timer of 0 triggers the mine at once and the delay is 1 second, so 50 frames end just
  // before the explosion and the next 60 carry the test past it.
  s.frames(50);
  ASSERT_TRUE(mine.mineTriggered);
  EXPECT_FALSE(s.find("Mine/Guns").activeSelf()) << "the group sleeps until the explosion";
  EXPECT_EQ(s.countNamed("EnemyShot"), 0);
  s.frames(60);
  EXPECT_FALSE(mine.mineActive);
  EXPECT_TRUE(s.find("Mine/Guns").activeSelf());
  EXPECT_GT(s.countNamed("EnemyShot"), 0);
  // Two seconds, twice the pause between blasts, so a group that kept firing would have begun
  // another blast by now.
  s.frames(120);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(gun(k).blastCount, 2) << "one blast of the group's length";
    EXPECT_FALSE(gun(k).object().activeSelf()) << "and no second one";
  }
  // the restart puts the group away with its guns ready for one more blast
  mine.RestoreMe();
  EXPECT_FALSE(s.find("Mine/Guns").activeSelf());
  for (int k = 0; k < 4; ++k) {
    // This is the gun's own switch: it is on again although the group above it is off, so the gun
    // wakes as soon as the group does.
    EXPECT_TRUE(gun(k).object().activeSelf()) << k;
    EXPECT_EQ(gun(k).blastCount, 0) << k;
  }
  // One second of countdown, then about another for two bullets 0.1 s apart.
  s.frames(120);
  EXPECT_FALSE(mine.mineActive) << "exploded again";
  for (int k = 0; k < 4; ++k) EXPECT_EQ(gun(k).blastCount, 2) << k;
}

TEST(Mines, ATimerMineWithNoDelayTriggersOnItsFirstFrame) {
  MineStage s(R"(, "mineType": "timer", "timerTrigger": 0, "explosionDelay": 1)");
  // The only frame run so far is the one in the stage's constructor.
  EXPECT_TRUE(s.mine->mineTriggered);
  EXPECT_FLOAT_EQ(s.mine->startTime, 0);
}

// ---- rotating parts and turrets ----

TEST(RotatingParts, ASwingTurnsBackWithinApproximationOfEachEnd) {
  StageWorld s;
  s.load(std::string(R"({ "objects": [)") + kManager + R"(,
    { "name": "Arm", "components": [ { "type": "Rotation", "rotationSpeed": 3, "rotationLimit": true,
        "minAngle": -45, "maxAngle": 45, "rotateTowardMaxAngle": true, "approximation": 0.5 } ] } ] })");
  s.frames(1);
  Rotation& r = s.get<Rotation>("Arm");
  // Index 0 is the minimum end and 1 the maximum, matching the way the direction flag picks one
  // below.
  const engine::quat ends[2] = {engine::eulerToQuat({0, -45, 0}), engine::eulerToQuat({0, 45, 0})};
  int flips = 0;
  bool towardMax = r.rotateTowardMaxAngle;
  // The limit of 1200 frames keeps a part that fails to turn from looping forever; the count of
  // flips after the loop then reports it.
  for (int i = 0; i < 1200 && flips < 3; ++i) {
    const float before = engine::angleBetween(r.node().rotation(), ends[towardMax ? 1 : 0]);
    s.frames(1);
    if (r.rotateTowardMaxAngle != towardMax) {
      // The local direction still holds the old value here, so this measures the distance to the
      // end just reached. It must be updated only after both checks.
      const float at = engine::angleBetween(r.node().rotation(), ends[towardMax ? 1 : 0]);
      EXPECT_LT(at, 0.5f);
      EXPECT_GE(before, 0.5f);  // the first frame within reach turns it
      towardMax = r.rotateTowardMaxAngle;
      ++flips;
    }
  }
  EXPECT_EQ(flips, 3);
}

TEST(VisibilitySwitches, ListedComponentsRunOnlyOnScreenAndNotBeforeTheirObjectIsFirstSeen) {
  for (bool onScreen : {false, true}) {
    SCOPED_TRACE(onScreen);
    StageWorld s;
    s.load(std::string(R"({ "objects": [)") + kManager + R"(,
      { "name": "Camera", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
      { "name": "Part", "position": [)" +
           (onScreen ? "0" : "200") + R"(, 0, 0], "components": [
          { "type": "Rotation", "rotationSpeed": 90 },
          { "type": "CheckIfVisible", "components": ["Part"] },
          { "type": "MeshRenderer", "mesh": "Cube", "material": "StageTarget" } ] } ] })");
    engine::Node& part = s.find("Part").node();
    // A quaternion and its negative are the same rotation, hence the absolute value. A product
    // below 0.9999 means a turn of more than about 1.6 degrees, which leaves rounding noise out.
    auto turnedOver = [&](int n) {
      const engine::quat before = part.rotation();
      s.frames(n);
      return std::abs(glm::dot(before, part.rotation())) < 0.9999f;
    };
    EXPECT_EQ(turnedOver(30), onScreen);
    // The off-screen part has shown that it doesn't run before it is first seen; leaving and
    // returning only make sense for one that was visible.
    if (!onScreen) continue;
    part.setPosition({200, 0, 0});
    s.frames(2);  // the notice that it left the view
    EXPECT_FALSE(turnedOver(30));
    part.setPosition({0, 0, 0});
    s.frames(2);
    EXPECT_TRUE(turnedOver(30));
  }
}

TEST(Turrets, DampedYawApproachesTheHeadingNeverFasterThanYawSpeedAndStaysPutWhenOff) {
  for (bool yawOn : {true, false}) {
    SCOPED_TRACE(yawOn);
    StageWorld s;
    s.load(std::string(R"({ "objects": [
      { "name": "Target", "position": [10, 0, 0] },
      { "name": "Turret", "components": [ { "type": "Turret", "target": "Target", "yawSpeed": 30,
          "dampSpeed": 0.5, "enableYaw": )") +
           (yawOn ? "true" : "false") + R"( } ],
        "children": [ { "name": "Pivot", "children": [ { "name": "Yaw", "children": [
          { "name": "Barrel" } ] } ] } ] } ] })");
    Turret& t = s.get<Turret>("Turret");
    // The scene gives the turret no yaw or pitch node, so both are found from its child hierarchy:
    // Pivot, then Yaw, then the barrel.
    ASSERT_EQ(t.yaw.get(), &s.find("Turret/Pivot/Yaw").node());
    ASSERT_EQ(t.pitch.size(), 1u);
    engine::Node& yaw = s.find("Turret/Pivot/Yaw").node();
    float last = yaw.localEulerAngles().z;
    float fastest = 0;
    // Ten seconds; a quarter turn at 30 degrees a second needs at least three, and damping
    // stretches the last part.
    for (int i = 0; i < 600; ++i) {
      s.frames(1);
      const float now = yaw.localEulerAngles().z;
      // The difference is taken as an angle, so a step from 359 to 1 counts as 2 and not 358.
      // Dividing by the frame time gives degrees a second, the unit of the limit.
      fastest = std::max(fastest, std::abs(engine::deltaAngle(last, now)) / stagetest::kDt);
      last = now;
    }
    if (yawOn) {
      EXPECT_LE(fastest, 30.f + 0.01f);
      EXPECT_GT(fastest, 20.f);  // it did reach its limit on the way
      EXPECT_NEAR(engine::deltaAngle(last, 90.f), 0.f, 0.5f);
    } else {
      EXPECT_FLOAT_EQ(fastest, 0.f);
    }
  }
}

// ---- the player's shots against each kind ----

TEST(DamageRouting, APlayerShotHurtsAMineAndABossElementButNeverTheBossBody) {
  struct Case {
    const char* what;
    const char* touched;
    // Hit points expected after one shot of damage 1. The mine starts at 3, the element at 10 and
    // the boss at 30, so a hit on the element shows twice: 9 and 29.
    float mineHp, elementHp, bossHp;
  };
  for (const Case& c : {Case{"mine", "Mine/Body", 2, 10, 30}, Case{"element", "Boss/A", 3, 9, 29},
                        Case{"boss body", "Boss", 3, 10, 30}}) {
    SCOPED_TRACE(c.what);
    BossStage s("percentualHp", 10, 10, 10);
    // The boss is made vulnerable first, so its unchanged hit points in the last case are not
    // merely those of an idle boss.
    s.boss->ActivateMe();
    // A second load adds to the same world; the boss and its elements stay in place next to the
    // mine.
    s.load(R"({ "objects": [
      { "name": "Mine", "position": [-8, 0, 0], "components": [
          { "type": "Mine", "vulnerable": true, "destroyable": true, "hp": 3,
            "avatarRenderer": "Mine/Body", "emitterGroup": "Mine/Guns" } ],
        "children": [
          { "name": "Body", "tag": "Enemy", "components": [
              { "type": "SphereVolume", "radius": 0.5, "trigger": true },
              { "type": "MeshRenderer", "mesh": "Cube", "material": "StageTarget" } ] },
          { "name": "Guns", "active": false, "components": [ { "type": "BlastCounter" } ] } ] } ] })");
    s.frames(1);
    const engine::vec3 at = s.find(c.touched).node().position();
    s.load(R"({ "objects": [ { "name": "Shot", "tag": "Bullet", "components": [
        { "type": "Weapon", "harm": "enemy", "damage": 1, "destroyMeAtContact": true },
        { "type": "SphereVolume", "radius": 0.2, "trigger": true } ] } ] })");
    // The shot is moved onto its target before any frame runs, so its first contact is with the
    // object under test.
    s.find("Shot").node().setPosition(at);
    s.frames(3);
    EXPECT_FLOAT_EQ(s.get<Mine>("Mine").hp, c.mineHp);
    EXPECT_FLOAT_EQ(s.el("A").hp, c.elementHp);
    EXPECT_FLOAT_EQ(s.boss->hp, c.bossHp);
    // The shot is used up in all three cases, also on the boss body, where it does no damage.
    EXPECT_EQ(s.at("Shot"), nullptr);
  }
}

}  // namespace
