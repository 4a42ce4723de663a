// Bonus pickups (deck, odds, cycling, who may collect, the laser's delayed pick, effects) and
// bullets (speed schedule, acceleration, homing with and without candidates, passing bullets).
#include "../StageFixture.h"

#include "engine/app/Alloc.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Volume.h"
#include "engine/ui/Slider.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/Bonus.h"
#include "game/arsenal/Bullet.h"
#include "game/enemies/Enemy.h"
#include "game/stage/PlayerShip.h"

#include <glm/geometric.hpp>

using namespace stagetest;
using shmup::Bonus;
using shmup::Bullet;

namespace {

// Drives pickups and bullets through scenes built from JSON text, stepping frames and reading the
// components' public state. Most tests load a scene, run one frame, then call entry points such as
// OnContact, LaserHitMe or SelectBonus by hand instead of waiting for physics to report a touch.
// Effects are read from the gauge, the ship, the arsenal or the presence of the object in the
// world. Since a collected pickup or spent bullet leaves the world, the tests check by name
// whether it still exists and do not touch the old component afterwards.
struct Pickups : ::testing::Test, FileStage {
  // The templates are written before a scene is loaded, because scenes name "Gem" as an avatar and
  // tests instantiate the two shots by name. The shots differ only in harm, and speed 0 keeps them
  // where they are created.
  Pickups() {
    writeTemplate("Gem", R"({"name": "Gem"})");
    writeTemplate(
        "PlayerShot",
        R"({"name": "PlayerShot", "tag": "Bullet", "components": [{"type": "Bullet", "speed": [0]}]})");
    writeTemplate(
        "EnemyShot",
        R"({"name": "EnemyShot", "tag": "Bullet", "components": [{"type": "Bullet", "harm": "player", "speed": [0]}]})");
  }
  // The text is pasted behind "type": "Bonus" and a comma, so it must hold at least one JSON
  // member and neither start nor end with a comma. The gauge starts at 95 of 100, which leaves
  // room for a payment of 1 but not for a full default one.
  void loadPickup(const std::string& fields) {
    loadScene(
        R"({"name": "Stage", "components": [{"type": "SceneManager", "playerTransform": "Ship", "initialSceneStatus": "Playing"}]},
      {"name": "Ship", "tag": "Player", "components": [{"type": "Arsenal", "energyBar": "Gauge",
        "maxEnergyChargersForSecondayWeapon": 100, "startEnergy": 95}]},
      )" +
        sliderJson("Gauge") + R"(,
      {"name": "Pickup", "tag": "Bonus", "components": [{"type": "Bonus", )" +
        fields + R"(}]})");
    bonus = &get<Bonus>("Pickup");
  }
  // Not owned: the component belongs to the world, so this pointer must not be used once the
  // pickup is gone. It stays null in tests that do not call loadPickup.
  Bonus* bonus = nullptr;
};

// The odds 3, 1 and 0 cover a frequent type, a rare one and one that a draw must not yield.
const char* kThreeTypes = R"("bonuses": [
    {"name": "Energy", "typology": "energy", "odds": 3, "Avatar": "Gem"},
    {"name": "Laser", "typology": "laserBeam", "odds": 1, "Avatar": "Gem"},
    {"name": "Never", "typology": "live", "odds": 0, "Avatar": "Gem"}])";

TEST_F(Pickups, TheDeckHoldsEachTypeAsOftenAsItsOddsAndDrawsFollowThem) {
  loadPickup(kThreeTypes);
  frames(1);
  // The deck holds indices into the bonuses list: index 0 three times for odds 3, index 1 once for
  // odds 1, and index 2 not at all for odds 0.
  EXPECT_EQ(bonus->bonusDeck, (std::vector<int32_t>{0, 0, 0, 1}));
  int drawn[3] = {0, 0, 0};
  // About 3000 draws of index 0 and 1000 of index 1 are expected. The tolerance of 0.3 accepts
  // ratios from 2.7 to 3.3, that is roughly 930 to 1081 draws of index 1.
  for (int i = 0; i < 4000; ++i) {
    bonus->SelectBonus();
    ++drawn[bonus->randomBonus];
  }
  EXPECT_EQ(drawn[2], 0);
  EXPECT_NEAR(static_cast<double>(drawn[0]) / drawn[1], 3.0, 0.3);
}

TEST_F(Pickups, ACyclingPickupShowsEveryTypeInTurnForItsPeriod) {
  loadPickup(std::string(kThreeTypes) + R"(, "changeBonusEachXSeconds": 2)");
  frames(1);
  int k = bonus->randomBonus;
  // A start index of -1 would make the modulo arithmetic below meaningless, so the test stops here
  // in that case.
  ASSERT_GE(k, 0);
  // The avatars for all three types exist together, and cycling changes which of them is active.
  EXPECT_EQ(bonus->bonusAvatars.size(), 3u);
  for (int step = 1; step <= 4; ++step) {
    // The period of 2 s is 120 frames, so each step crosses one change. Starting from k = 0, the
    // four steps expect 1, 2, 0 and 1, which covers the wrap and also shows the type with odds 0:
    // odds steer the draw, not the cycle.
    frames(120);
    EXPECT_EQ(bonus->randomBonus, (k + step) % 3) << step;
    int shown = 0;
    for (auto& a : bonus->bonusAvatars) shown += a->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
  }
}

// the avatars under the pickup that are showing
int avatarsShown(FileStage& t) {
  // Looks at the direct children and at their own active flag, so the state of the pickup itself
  // does not change the count. The pickup must still exist when this is called.
  int shown = 0;
  engine::Node& pickup = t.find("Pickup").node();
  for (int i = 0; i < static_cast<int>(pickup.childCount()); ++i)
    shown += pickup.child(i)->object().activeSelf() ? 1 : 0;
  return shown;
}

TEST_F(Pickups, CyclingCollectedItShowsNoFurtherTypeWhileItsPickSoundPlays) {
  FileStage& t = *this;
  t.loadScene(
      R"({"name": "Stage", "components": [{"type": "SceneManager", "playerTransform": "Ship", "initialSceneStatus": "Playing"}]},
      {"name": "Ship", "tag": "Player"},
      {"name": "Pickup", "tag": "Bonus", "components": [{"type": "AudioSource"}, {"type": "Bonus", "changeBonusEachXSeconds": 0.05,
        "bonuses": [{"name": "A", "typology": "live", "odds": 1, "Avatar": "Gem", "pickAudioFx": "Pickup"},
                    {"name": "B", "typology": "energy", "odds": 1, "Avatar": "Gem", "pickAudioFx": "Pickup"}]}]})");
  t.frames(1);
  // This local hides the fixture's pointer of the same name, which is null here because the scene
  // is not loaded through loadPickup.
  auto& bonus = t.get<Bonus>("Pickup");
  bonus.OnContact(t.find("Ship"));
  // A period of 0.05 s is 3 frames, so 15 frames span five periods in which a cycle that was still
  // running would switch an avatar on again.
  for (int i = 0; i < 15; ++i) {
    t.frames(1);
    // Must hold before avatarsShown runs, since that helper looks the pickup up by name.
    ASSERT_NE(t.world.find("Pickup"), nullptr);
    EXPECT_EQ(avatarsShown(t), 0) << "frame " << i;
  }
}

TEST_F(Pickups, CyclingAPermanentOneRestoredBeforeItWasCollectedShowsOnlyTheDrawnType) {
  FileStage& t = *this;
  t.loadScene(
      R"({"name": "Stage", "components": [{"type": "SceneManager", "playerTransform": "Ship", "initialSceneStatus": "Playing"}]},
      {"name": "Ship", "tag": "Player"},
      {"name": "Pickup", "tag": "Bonus", "components": [{"type": "PermamentElementOnMap"}, {"type": "Bonus", "changeBonusEachXSeconds": 0.1,
        "bonuses": [{"name": "A", "typology": "live", "odds": 1, "Avatar": "Gem"},
                    {"name": "B", "typology": "energy", "odds": 1, "Avatar": "Gem"},
                    {"name": "C", "typology": "missile", "odds": 1, "Avatar": "Gem"}]}]})");
  // Three frames are less than one period of 0.1 s, or 6 frames, so the restart arrives while the
  // pickup is still cycling.
  t.frames(3);
  auto& bonus = t.get<Bonus>("Pickup");
  for (int restart = 0; restart < 3; ++restart) {
    bonus.SelectBonus();  // what a restart in place does for registered pickups
    // Read again after each restart, because every SelectBonus may draw another type.
    int drawn = bonus.randomBonus;
    // Thirty frames are five cycle periods, so a cycle that survived the restart would change the
    // index or the number of avatars shown.
    for (int i = 0; i < 30; ++i) {
      t.frames(1);
      ASSERT_EQ(avatarsShown(t), 1) << "restart " << restart << " frame " << i;
      ASSERT_EQ(bonus.randomBonus, drawn) << "fixed from now on";
    }
  }
  // Three restarts still leave one drawn avatar beside the three cycling ones. If each SelectBonus
  // added another avatar, the count would be 6.
  EXPECT_EQ(t.find("Pickup").node().childCount(), 4u)
      << "the three cycling avatars and the drawn one";
}

TEST_F(Pickups, AShootToCollectPickupIgnoresTheShipAndEnemyShots) {
  loadPickup(std::string(kThreeTypes) + R"(, "triggerRequested": "ShotMe")");
  frames(1);
  bonus->OnContact(find("Ship"));
  engine::SceneObject& enemyShot = *engine::instantiate("EnemyShot");
  bonus->OnContact(enemyShot);
  // The frame gives a wrongly accepted contact time to remove the pickup before it is looked for.
  frames(1);
  EXPECT_TRUE(find("Pickup").activeInHierarchy());
  engine::SceneObject& playerShot = *engine::instantiate("PlayerShot");
  bonus->OnContact(playerShot);
  frames(1);
  EXPECT_EQ(world.find("Pickup"), nullptr);
}

TEST_F(Pickups, ALaserCollectsAQuarterSecondAfterFirstTouchAndOnlyOnce) {
  loadPickup(
      R"("triggerRequested": "ShotMe", "bonuses": [{"name": "Energy", "typology": "energy", "odds": 1}],
                "energy": 1)");
  frames(1);
  auto& gauge = get<engine::ui::Slider>("Gauge");
  float before = gauge.value();
  // The delay of 0.25 s is 15 frames, and the loop runs 14 of them with a touch in each. The gauge
  // must not have moved by then.
  for (int i = 0; i < 14; ++i) {
    bonus->LaserHitMe();
    frames(1);
  }
  EXPECT_FLOAT_EQ(gauge.value(), before);
  // Two frames later the delay counted from the first touch is over. If each touch restarted it,
  // nothing would be paid yet; if each touch queued its own pick, more than 1 would be paid over
  // time.
  frames(2);
  EXPECT_FLOAT_EQ(gauge.value(), before + 1);
  EXPECT_EQ(world.find("Pickup"), nullptr);
}

TEST_F(Pickups, AShotDuringAPendingLaserPickPaysOnce) {
  loadPickup(
      R"("triggerRequested": "ShotMe", "bonuses": [{"name": "Energy", "typology": "energy", "odds": 1}],
                "energy": 1)");
  frames(1);
  float before = get<engine::ui::Slider>("Gauge").value();
  // Three ways of collecting meet here with no frame between them: a pending laser pick, a
  // player's shot and a direct GetBonus. The pickup object is thus still there for the last call,
  // and it must not pay again. The gauge stays below its maximum, so a double payment would show.
  bonus->LaserHitMe();
  bonus->OnContact(*engine::instantiate("PlayerShot"));
  bonus->GetBonus();
  EXPECT_FLOAT_EQ(get<engine::ui::Slider>("Gauge").value(), before + 1);
}

TEST_F(Pickups, EnergyFillsTheGaugeOnlyToItsMaximum) {
  loadPickup(R"("bonuses": [{"name": "Energy", "typology": "energy", "odds": 1}])");
  frames(1);
  bonus->OnContact(find("Ship"));
  // The default payment is 10, as the energy row of the effects table below shows (50 to 60). Here
  // 95 + 10 is held at 100.
  EXPECT_FLOAT_EQ(get<engine::ui::Slider>("Gauge").value(), 100.f);
}

// each typology's effect on the ship; a level-up at the last level changes nothing but the
// pickup still goes, with its sound
TEST(PickupEffects, EachTypologyActsOnTheShipAndThePickupIsConsumedWithItsSound) {
  // One row: the typology, the state set before the pickup is touched, and the state expected
  // right after it.
  struct Case {
    const char* typology;
    int levelBefore, selectedBefore;
    int lives, level, selected;
    float energy;
  };
  // The untouched values are 3 lives, level 0, weapon 0 and energy 50, so a row differs from them
  // where its typology acts. The second upgrade row starts at level 1, the last of two emitters,
  // and stays there. The missile row starts at weapon 5 because its result is weapon 0, which
  // would otherwise look like no change.
  for (Case c : {Case{"live", 0, 0, 4, 0, 0, 50}, Case{"energy", 0, 0, 3, 0, 0, 60},
                 Case{"upgradePrimaryFire", 0, 0, 3, 1, 0, 50},
                 Case{"upgradePrimaryFire", 1, 0, 3, 1, 0, 50}, Case{"missile", 0, 5, 3, 0, 0, 50},
                 Case{"laserBeam", 0, 0, 3, 0, 1, 50}, Case{"forceField", 0, 0, 3, 0, 2, 50},
                 Case{"spear", 0, 0, 3, 0, 3, 50}, Case{"ringenergy", 0, 0, 3, 0, 4, 50},
                 Case{"laserCannon", 0, 0, 3, 0, 5, 50}}) {
    FileStage t;
    std::string weapons;
    // Six weapons are needed because the rows select indices 0 to 5. The comma goes in front of
    // each entry but the first, to keep the JSON valid.
    for (int i = 0; i < 6; ++i)
      weapons += std::string(i ? "," : "") + R"({"energyCost": 1, "fireRate": 1})";
    t.loadScene(
        R"({"name": "Stage", "components": [{"type": "SceneManager", "playerTransform": "Ship", "initialSceneStatus": "Playing"}]},
      {"name": "Ship", "tag": "Player", "components": [{"type": "PlayerShip", "respawnPoint": "Ship"},
        {"type": "Arsenal", "energyBar": "Gauge", "maxEnergyChargersForSecondayWeapon": 100, "startEnergy": 50,
         "mainEmitters": ["Ship/L0", "Ship/L1"], "secondaryWeapons": [)" +
        weapons + R"(]}],
       "children": [{"name": "L0", "components": [{"type": "PlayerEmitter"}]}, {"name": "L1", "components": [{"type": "PlayerEmitter"}]}]},
      )" +
        sliderJson("Gauge") + R"(,
      {"name": "Pickup", "tag": "Bonus", "components": [{"type": "AudioSource"}, {"type": "BoxVolume", "trigger": true},
        {"type": "Bonus", "bonuses": [{"name": "B", "typology": ")" +
        std::string(c.typology) + R"(", "odds": 1, "pickAudioFx": "Pickup"}]}]})");
    t.frames(1);
    auto& ship = t.get<shmup::PlayerShip>("Ship");
    auto& arsenal = t.get<shmup::Arsenal>("Ship");
    arsenal.currentMainEmitterLevel = c.levelBefore;
    arsenal.secondaryWeaponSelected = c.selectedBefore;
    auto& bonus = t.get<Bonus>("Pickup");
    bonus.OnContact(t.find("Ship"));
    std::string what = std::string(c.typology) + " at level " + std::to_string(c.levelBefore);
    EXPECT_EQ(ship.currentLives, c.lives) << what;
    EXPECT_EQ(arsenal.currentMainEmitterLevel, c.level) << what;
    EXPECT_EQ(arsenal.secondaryWeaponSelected, c.selected) << what;
    EXPECT_FLOAT_EQ(t.get<engine::ui::Slider>("Gauge").value(), c.energy) << what;
    // The volume is switched off in the same call that collects the pickup, although the object
    // lives on until its sound has ended.
    EXPECT_FALSE(bonus.myCollider->enabled()) << what;
    EXPECT_EQ(t.get<engine::AudioSource>("Pickup").oneShotsPlaying(), 1) << what;
    // The clip length in frames is cut to a whole number, and three more frames take the stage
    // past the end of the sound. A clip of 0.5 s would give 33 frames.
    t.frames(static_cast<int>(engine::AudioClip::findAsset("Pickup")->length() * 60) + 3);
    EXPECT_EQ(t.world.find("Pickup"), nullptr) << what;
  }
}

TEST(PickupContent, AnEmptyDeckIsAContentErrorNamingThePickup) {
  FileStage s;
  try {
    s.loadScene(
        R"({"name": "Pickup", "components": [{"type": "Bonus", "bonuses": [{"name": "X", "odds": 0}]}]})");
    // Reached when the load returns normally. Odds of 0 put no entry into the deck, and that has
    // to surface while loading, not at the first draw.
    FAIL() << "the load should fail";
  } catch (const engine::ContentError& e) {
    // The message must name both the object and the cause, so that someone editing content can
    // find the entry.
    EXPECT_NE(std::string(e.what()).find("Pickup"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("bonus deck is empty"), std::string::npos) << e.what();
  }
}

// ---- bullets ----

struct Bullets : ::testing::Test, FileStage {
  // Loads a scene holding a single bullet and no stage object, so what is measured depends on the
  // bullet alone. The fields must hold at least one JSON member and no outer commas. The reference
  // is valid while the bullet exists.
  Bullet& shoot(const std::string& fields) {
    loadScene(R"({"name": "Shot", "tag": "Bullet", "components": [{"type": "Bullet", )" + fields +
              "}]}");
    return get<Bullet>("Shot");
  }
};

TEST_F(Bullets, TheSpeedScheduleMovesOnByTheDurationsBeforeEachIndex) {
  Bullet& b = shoot(R"("speed": [1, 2, 3], "speedDuration": [0.5, 1])");
  struct Row {
    int frames;
    int selected;
  };
  int done = 0;
  // The frame counts are totals since the load. Index 1 comes after 0.5 s, between frames 25 and
  // 35, and index 2 just after 1 s, between frames 60 and 62. Both durations thus run from the
  // start: added up, they would put index 2 at 1.5 s, or frame 90. The row at 200 shows that the
  // last speed is kept.
  for (Row r : {Row{25, 0}, Row{35, 1}, Row{60, 1}, Row{62, 2}, Row{200, 2}}) {
    frames(r.frames - done);
    done = r.frames;
    EXPECT_EQ(b.speedSelected, r.selected) << r.frames;
  }
}

TEST_F(Bullets, OneSpeedRunsNoScheduleAndNeedsNoDurations) {
  Bullet& b = shoot(R"("speed": [2])");
  frames(120);
  EXPECT_EQ(b.speedSelected, 0);
  // 120 frames are 2 s, and speed 2 gives 4 units along z.
  EXPECT_NEAR(b.node().position().z, 4.f, 1e-3f);
}

// only an aimed enemy shot joins the bullets parent (and so moves with the scrolling stage)
TEST_F(Bullets, AnAimedEnemyShotBecomesAChildOfTheBulletsParentAndMovesWithIt) {
  struct Case {
    const char* fields;
    bool child;
  };
  // The second and third rows each lack one of the two conditions, so neither harm nor aimed alone
  // attaches the shot. The aiming delay of 5 s lies far beyond the two frames run, so homing
  // cannot turn a shot meanwhile.
  for (Case c :
       {Case{R"("harm": "player", "aimed": true, "aimingDelay": 5)", true},
        Case{R"("harm": "player")", false}, Case{R"("aimed": true, "aimingDelay": 5)", false}}) {
    FileStage t;
    t.writeTemplate(
        "Shot",
        R"({"name": "Shot", "tag": "Bullet", "components": [{"type": "Bullet", "speed": [0], )" +
            std::string(c.fields) + "}]}");
    t.loadScene(
        R"({"name": "Stage", "components": [{"type": "SceneManager", "initialSceneStatus": "Playing",
                                                 "playerTransform": "Ship", "bulletsParent": "Scroll"}]},
              {"name": "Ship", "tag": "Player", "position": [0, 0, 10]},
              {"name": "Scroll", "position": [1, 0, 0]})");
    t.frames(1);
    engine::SceneObject& shot = *engine::instantiate("Shot");
    engine::Node* scroll = &t.find("Scroll").node();
    // Checked before another frame runs: the parent is already set when instantiate returns.
    EXPECT_EQ(shot.node().parent(), c.child ? scroll : nullptr) << c.fields;
    t.frames(1);
    engine::vec3 before = shot.node().position();
    // The parent moves 3 along z with no frame stepped, and the shot has speed 0, so a change in
    // its position can only come through the parent.
    scroll->setPosition({1, 0, 3});
    EXPECT_NEAR(shot.node().position().z - before.z, c.child ? 3.f : 0.f, 1e-5f) << c.fields;
  }
}

TEST_F(Bullets, AccelerationIsATenthOfTheSettingAddedEveryFrame) {
  Bullet& b = shoot(R"("speed": [60], "acceleration": 0.5)");
  frames(1);
  EXPECT_FLOAT_EQ(b.acceleration, 0.05f);
  // Speed 60 at 1/60 s is one unit per frame, so the distance travelled shows the acceleration
  // factor directly: 0.1 in the first frame and 0.15 in the second, a rise of 0.05 per frame.
  EXPECT_NEAR(b.node().position().z, 1.f * 0.1f, 1e-5f);
  frames(1);
  EXPECT_NEAR(b.node().position().z, 0.1f + 0.15f, 1e-5f);
}

// (the homing search's log lines are formatted text, so this volley does not aim)
TEST_F(Bullets, ABulletClonedAfterOthersWereDestroyedTakesTheirStorage) {
  loadScene(R"({"name": "Shot", "tag": "Bullet", "active": false, "components": [{"type": "Bullet",
             "speed": [1, 2, 3, 4, 5], "speedDuration": [1, 1, 1, 1]}]})");
  engine::SceneObject& prototype = find("Shot");
  std::vector<engine::SceneObject*> shots;
  // Reserved up front so that the test's own list does not allocate while allocations are being
  // counted.
  shots.reserve(64);
  auto volley = [&] {
    // The prototype stays inactive and has to outlive each volley, since the next one clones it
    // again. Only the clones are switched on.
    for (int i = 0; i < 8; ++i) world.clone(prototype).setActive(true);
    frames(2);
    shots.clear();
    world.findAllWithTag("Bullet", shots);
    for (engine::SceneObject* s : shots) world.destroy(*s);
    // Gives the destroyed shots a frame to go before the next volley asks for storage.
    frames(1);
  };
  // Twenty volleys let storage grow to its working size first. The five measured ones then create
  // 40 bullets and must not allocate at all.
  for (int i = 0; i < 20; ++i) volley();
  int64_t before = engine::app::allocationCount();
  for (int i = 0; i < 5; ++i) volley();
  EXPECT_EQ(engine::app::allocationCount() - before, 0);
}

TEST_F(Bullets, ABadScheduleIsAContentError) {
  EXPECT_THROW(shoot(R"("speed": [])"), engine::ContentError);
  // Three speeds have two changes between them, so a single duration is too short a list.
  EXPECT_THROW(shoot(R"("speed": [1, 2, 3], "speedDuration": [1])"), engine::ContentError);
}

TEST_F(Bullets, AHomingShotPicksTheNearestVulnerableEnemyOrFliesStraightForGood) {
  // The shielded enemy is the closest at distance 1 but not vulnerable. Of the two candidates,
  // Near lies about 5.8 away and Far 20, so Near must win and the candidate list must hold 2.
  loadScene(
      R"({"name": "Far", "tag": "Enemy", "position": [0, 0, 20], "components": [{"type": "Enemy", "vulnerable": true}, {"type": "EnemyAvatar"}]},
          {"name": "Near", "tag": "Enemy", "position": [3, 0, 5], "components": [{"type": "Enemy", "vulnerable": true}, {"type": "EnemyAvatar"}]},
          {"name": "Shielded", "tag": "Enemy", "position": [0, 0, 1], "components": [{"type": "Enemy"}, {"type": "EnemyAvatar"}]},
          {"name": "Shot", "tag": "Bullet", "components": [{"type": "Bullet", "speed": [1], "aimed": true, "aimingDelay": 0.1, "maneuverability": 5}]})");
  engine::log::Capture log;
  Bullet& b = get<Bullet>("Shot");
  // The aiming delay of 0.1 s is 6 frames, so 10 frames include the search.
  frames(10);
  EXPECT_TRUE(b.targetAcquired);
  EXPECT_EQ(b.target.get(), &find("Near").node());
  EXPECT_EQ(b.enemyTargets.size(), 2u);
  EXPECT_TRUE(log.contains("FindEnemies"));
  EXPECT_TRUE(log.contains("enemyTargets.Count: 2"));

  FileStage empty;
  empty.loadScene(
      R"({"name": "Shot", "tag": "Bullet", "components": [{"type": "Bullet", "speed": [1], "aimed": true, "aimingDelay": 0.1}]})");
  Bullet& lone = empty.get<Bullet>("Shot");
  empty.frames(10);
  EXPECT_FALSE(lone.targetAcquired);
  EXPECT_NEAR(lone.node().position().z, 10.f / 60.f, 1e-4f) << "straight on";
}

TEST_F(Bullets, AShotPassesBulletsAndIsRemovedByAnythingElse) {
  loadScene(
      R"({"name": "Shot", "tag": "Bullet", "components": [{"type": "Bullet", "speed": [0], "damage": 2}]},
          {"name": "Other", "tag": "Bullet", "components": [{"type": "Bullet", "speed": [0]}]},
          {"name": "Ship", "tag": "Enemy", "components": [{"type": "Enemy", "vulnerable": true, "hp": 5}]})");
  Bullet& b = get<Bullet>("Shot");
  b.OnContact(find("Other"));
  frames(1);
  // The bullet is used again on the next line, so the test must stop here if the first contact
  // removed it.
  ASSERT_NE(world.find("Shot"), nullptr);
  b.OnContact(find("Ship"));
  frames(1);
  EXPECT_EQ(world.find("Shot"), nullptr);
  // Damage 2 taken from 5 hit points leaves 3.
  EXPECT_FLOAT_EQ(get<shmup::Enemy>("Ship").hp, 3.f);
}

// who receives a player weapon's damage, by the enemy type of the touched object's owner
TEST_F(Bullets, DamageGoesToTheReceiverTheEnemyTypeNames) {
  loadScene(
      R"({"name": "Boss", "tag": "Enemy", "components": [{"type": "Enemy", "enemyType": "boss", "vulnerable": true, "hp": 10}],
           "children": [{"name": "Body"},
                        {"name": "Part", "components": [{"type": "Enemy", "enemyType": "bossElement", "vulnerable": true, "hp": 10}],
                         "children": [{"name": "Plate"}]}]},
          {"name": "Mine", "components": [{"type": "Enemy", "enemyType": "mine", "vulnerable": true, "hp": 10}],
           "children": [{"name": "Shell"}]},
          {"name": "Gun", "components": [{"type": "Weapon", "damage": 1}]})");
  auto& gun = get<shmup::Weapon>("Gun");
  auto hp = [&](const char* p) { return get<shmup::Enemy>(p).hp; };
  // Body has no Enemy of its own, so the receiver is found through its parent, whose type boss
  // passes nothing on.
  gun.IdentificateEnemy(find("Boss/Body"));
  EXPECT_EQ(hp("Boss"), 10.f) << "a boss's body takes nothing";
  gun.IdentificateEnemy(find("Boss/Part"));
  EXPECT_EQ(hp("Boss/Part"), 9.f);
  // Plate is a child of Part without an Enemy of its own. Its touch is not credited to the element
  // above it, so Part stays at 9.
  gun.IdentificateEnemy(find("Boss/Part/Plate"));
  EXPECT_EQ(hp("Boss/Part"), 9.f) << "only the element that was touched";
  // The mine contrasts with the boss: a touch on its child does reach the owner, and 10 drops to
  // 9.
  gun.IdentificateEnemy(find("Mine/Shell"));
  EXPECT_EQ(hp("Mine"), 9.f);
}

}  // namespace
