// The arsenal's main fire (modes, rate, spread, levels, charge shot) and secondary fire
// (energy, rate, selection, weapons that stay in the scene).
#include "../StageFixture.h"

#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/Bullet.h"
#include "game/arsenal/ReusableWeapon.h"
#include "game/play/Stage.h"
#include "game/stage/PlayerController.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <set>

using namespace stagetest;
using shmup::Arsenal;

namespace {

// Writes six bullet templates into its own content folder when it is built, so they exist before
// loadShip loads the scene whose weapons clone them by name. A test then calls loadShip once,
// presses or releases fire through `arsenal`, steps frames and counts the clones by name or tag.
struct Ship : FileStage {
  Ship() {
    // A speed of 0 keeps each clone where it was spawned, so a test can read muzzle positions from
    // it frames later, and the tag is what countTagged and findAllWithTag look for.
    for (const char* name : {"Shot", "Mini", "Charged1", "Charged2", "Charged3", "Missile"})
      writeTemplate(name,
                    std::string(R"({"name": ")") + name +
                        R"(", "tag": "Bullet", "components": [{"type": "Bullet", "speed": [0]}]})");
  }
  /// A ship with two weapon levels (one muzzle, then three), three charge bars and a gauge;
  /// `arsenalFields` adds to or overrides the arsenal's settings.
  void loadShip(const std::string& arsenalFields) {
    // `arsenalFields` is pasted inside the arsenal's object after its last setting, so it must be
    // empty or begin with a comma. A key given again replaces the earlier one, because loadScene
    // parses the text and writes it out anew: `, "startEnergy": 20` turns the 100 below into 20.
    loadScene(
        R"({"name": "Ship", "tag": "Player", "components": [{"type": "Arsenal", "shot": "Shot",
          "mainEmitters": ["Ship/Level0", "Ship/Level1"],
          "chargin_shot": [{"chargeBar": "Bars/Bar0", "bullet": "Charged1"},
                           {"chargeBar": "Bars/Bar1", "bullet": "Charged2"},
                           {"chargeBar": "Bars/Bar2", "bullet": "Charged3"}],
          "energyBar": "Gauge", "maxEnergyChargersForSecondayWeapon": 100, "startEnergy": 100,
          "secondaryWeapons": [
            {"energyCost": 20, "fireRate": 1, "shotModel": "shotOneNewEachTime", "emitter": "Ship/Pods", "bullet": "Missile"},
            {"energyCost": 1, "fireRate": 0.001, "shotModel": "enableTheSame", "reusableWeapon": "Ship/Laser"}]
          )" +
        arsenalFields + R"(}],
        "children": [
          {"name": "Level0", "position": [0, 0, 1], "components": [{"type": "PlayerEmitter", "spawnPoints": ["Ship/Level0/M"]}],
           "children": [{"name": "M", "position": [0, 0, 1]}]},
          {"name": "Level1", "components": [{"type": "PlayerEmitter", "spawnPoints": ["Ship/Level1/A", "Ship/Level1/B", "Ship/Level1/C"]}],
           "children": [{"name": "A", "position": [-1, 0, 0]}, {"name": "B"}, {"name": "C", "position": [1, 0, 0]}]},
          {"name": "Pods", "components": [{"type": "PlayerEmitter", "spawnPoints": ["Ship/Pods/P"]}], "children": [{"name": "P"}]},
          {"name": "Laser", "components": [{"type": "ReusableWeapon"}]}]},
      {"name": "Bars", "children": [)" +
        sliderJson("Bar0") + "," + sliderJson("Bar1") + "," + sliderJson("Bar2") + R"(]},
      )" +
        sliderJson("Gauge"));
    // Taken after the load, since the component does not exist before it.
    arsenal = &get<Arsenal>("Ship");
  }
  float value(const std::string& bar) { return get<engine::ui::Slider>(bar).value(); }
  Arsenal* arsenal = nullptr;
};

// For tests that need one ship. The table tests build a Ship per row instead, so no energy, charge
// or clone carries over from one row to the next.
struct ArsenalTest : ::testing::Test, Ship {};

TEST_F(ArsenalTest, FireForeverFiresAtItsRateUnlessSecondaryFireIsHeldOrInputIsOff) {
  loadShip(R"(, "fireButtonDown": "fireForever", "secondaryWeapons": [])");
  frames(60);
  EXPECT_EQ(countNamed("Shot"), 2);  // 0.5 s apart: at the first frame and past 0.5 s
  // The weapon list is empty in this scene, so the held flag alone must be enough to hold main
  // fire back.
  arsenal->pressSecondaryFire = true;
  frames(60);
  EXPECT_EQ(countNamed("Shot"), 2);
  arsenal->pressSecondaryFire = false;
  shmup::play::Stage::of(engine::World::current()).setInputOn(false);
  frames(60);
  // Input goes back on before the count is read, but no frame runs in between, so the count still
  // covers just the second with input off.
  shmup::play::Stage::of(engine::World::current()).setInputOn(true);
  EXPECT_EQ(countNamed("Shot"), 2);
  arsenal->PressFire(false);  // ignored in this mode
  frames(1);
  // One frame gives exactly one shot: the two seconds spent blocked are well past the fire rate,
  // but missed volleys are not made up.
  EXPECT_EQ(countNamed("Shot"), 3);
}

TEST_F(ArsenalTest, AutofireShootsOnlyWhileHeld) {
  loadShip(R"(, "fireButtonDown": "autofire")");
  frames(30);
  EXPECT_EQ(countNamed("Shot"), 0);
  arsenal->PressFire(true);
  frames(60);
  // The first volley comes at the press and the second half a second later; a third would need
  // more than the 60 frames stepped here.
  EXPECT_EQ(countNamed("Shot"), 2);
}

TEST_F(ArsenalTest, AVolleyClonesOneShotPerSpawnPointEachWithItsOwnSpread) {
  // Level 1 is the emitter with three muzzles, at x = -1, 0 and 1. StageWorld reseeds the random
  // generator with 1, so the spread drawn here repeats from run to run.
  loadShip(R"(, "fireButtonDown": "autofire", "currentMainEmitterLevel": 1,
              "mainFireDispersion": 0.5, "mainFireDispersionAngle": 10)");
  arsenal->PressFire(true);
  frames(1);
  std::vector<engine::SceneObject*> shots;
  world.findAllWithTag("Bullet", shots);
  ASSERT_EQ(shots.size(), 3u);
  std::set<float> offsets;
  for (engine::SceneObject* s : shots) {
    engine::vec3 p = s->node().position();
    // Rounding recovers the muzzle because the spread is at most 0.5: a shot at x = 0.7 came from
    // the muzzle at 1 with an offset of -0.3.
    float nearest = std::round(p.x);  // muzzles at x = -1, 0, 1
    EXPECT_LE(std::abs(p.x - nearest), 0.5f);
    EXPECT_FLOAT_EQ(p.z, 0.f);
    float yaw = s->node().eulerAngles().y;
    // Euler angles may come back in 0 to 360, so a turn of -10 degrees reads as 350 and has to be
    // brought back to -10 before its size is compared.
    if (yaw > 180) yaw -= 360;
    EXPECT_LE(std::abs(yaw), 10.001f);
    offsets.insert(p.x - nearest);
  }
  // Three different offsets show that each shot drew its own, rather than the volley sharing one.
  EXPECT_EQ(offsets.size(), 3u);
}

TEST_F(ArsenalTest, UpgradePrimaryFireStopsAtTheLastLevel) {
  loadShip("");
  arsenal->UpgradePrimaryFire();
  EXPECT_EQ(arsenal->currentMainEmitterLevel, 1);
  // The scene has two emitters, so index 1 is the last; the second upgrade must leave it there
  // instead of pointing past the list.
  arsenal->UpgradePrimaryFire();
  EXPECT_EQ(arsenal->currentMainEmitterLevel, 1);
}

TEST_F(ArsenalTest, ChargeBarsShowOnlyInChargeModeWithTheFirstBarEmpty) {
  loadShip(R"(, "fireButtonDown": "chargeShot")");
  frames(1);
  EXPECT_TRUE(find("Bars").activeSelf());
  EXPECT_TRUE(find("Bars/Bar0").activeSelf());
  EXPECT_FALSE(find("Bars/Bar1").activeSelf());
  EXPECT_FALSE(find("Bars/Bar2").activeSelf());
  EXPECT_EQ(value("Bars/Bar0"), 0.f);
  // The slider text names no maximum, so this range does not come from the scene. The charge tests
  // count in it: at 0.5 a frame a bar needs 200 frames to fill.
  EXPECT_EQ(get<engine::ui::Slider>("Bars/Bar0").maxValue(), 100.f);
  ASSERT_TRUE(arsenal->fullBarSprite);
  EXPECT_EQ(arsenal->fullBarSprite.get(),
            find("Bars/Bar2/FillArea/Fill").getComponent<engine::ui::Image>());
}

TEST_F(ArsenalTest, ChargeBarsAreHiddenInTheOtherModes) {
  loadShip(R"(, "fireButtonDown": "autofire")");
  frames(1);
  EXPECT_FALSE(find("Bars").activeSelf());
}

// a tap of `frames` frames at the default fill speed of 0.5 a frame, with or without a mini shot
TEST(ArsenalCharge, AShortTapFiresAVolleyAndAHalfFilledFirstBarTheMiniShot) {
  struct Case {
    int frames;
    bool withMini;
    const char* fired;
  };
  // The mini shot needs more than half a bar. 100 frames fill exactly 50 of 100 and still give a
  // plain volley, 101 fill 50.5 and give the mini shot, and 150 fill 75 but fall back to the
  // volley because no mini shot is set.
  for (Case c : {Case{1, true, "Shot"}, Case{100, true, "Shot"}, Case{101, true, "Mini"},
                 Case{150, false, "Shot"}}) {
    Ship t;
    t.loadShip(std::string(R"(, "fireButtonDown": "chargeShot")") +
               (c.withMini ? R"(, "miniShot": "Mini")" : ""));
    t.arsenal->PressFire(true);
    t.frames(c.frames);
    // Holding fires nothing in charge mode; the shot is decided in the frame after the release.
    EXPECT_EQ(t.countTagged("Bullet"), 0) << c.frames;
    t.arsenal->PressFire(false);
    t.frames(1);
    // The total is checked as well as the name, so a volley and a mini shot fired together would
    // fail. Level 0 has one muzzle, so a volley is one bullet.
    EXPECT_EQ(t.countTagged("Bullet"), 1) << c.frames;
    EXPECT_EQ(t.countNamed(c.fired), 1) << c.frames;
    EXPECT_FALSE(t.arsenal->chargingShot);
    EXPECT_EQ(t.value("Bars/Bar0"), 0.f);
  }
}

TEST_F(ArsenalTest, ATapWithinTheFireRateOfTheLastVolleyFiresNothing) {
  loadShip(R"(, "fireButtonDown": "chargeShot")");
  arsenal->PressFire(true);
  frames(2);
  arsenal->PressFire(false);
  frames(1);
  arsenal->PressFire(true);
  frames(2);
  arsenal->PressFire(false);
  frames(1);
  // Both taps fit into 6 frames, about 0.1 s, while volleys are 0.5 s apart, so the second release
  // finds the weapon still waiting.
  EXPECT_EQ(countNamed("Shot"), 1);
}

TEST(ArsenalCharge,
     BarsFillOneAfterAnotherAndTheReleaseFiresTheHighestFullLevelFromTheFirstMuzzle) {
  // 50 a frame: a bar is full in two frames and the level moves on in the third
  struct Case {
    int frames;
    int level;
    const char* fired;
  };
  // Each level takes three frames, so 3, 6 and 9 frames reach levels 1, 2 and 3. At 5 frames the
  // second bar is full but the level has not moved on, so the release still fires Charged1; at 40
  // the level stays at the last one.
  for (Case c : {Case{3, 1, "Charged1"}, Case{5, 1, "Charged1"}, Case{6, 2, "Charged2"},
                 Case{9, 3, "Charged3"}, Case{40, 3, "Charged3"}}) {
    Ship t;
    // Emitter level 1 has three muzzles, so a charged shot that followed the current emitter would
    // show up as a wrong position or as more than one bullet.
    t.loadShip(
        R"(, "fireButtonDown": "chargeShot", "charging_unit": 50, "currentMainEmitterLevel": 1)");
    t.arsenal->PressFire(true);
    t.frames(c.frames);
    EXPECT_EQ(t.arsenal->currentChargeLevel, c.level) << c.frames;
    EXPECT_EQ(t.find("Bars/Bar1").activeSelf(), c.level >= 1) << c.frames;
    t.arsenal->PressFire(false);
    t.frames(1);
    ASSERT_EQ(t.countNamed(c.fired), 1) << c.frames;
    std::vector<engine::SceneObject*> shots;
    t.world.findAllWithTag("Bullet", shots);
    ASSERT_EQ(shots.size(), 1u);
    // The ship is at the origin, Level0 at z = 1 and its muzzle another 1 ahead, which makes z =
    // 2.
    EXPECT_EQ(shots[0]->node().position(), engine::vec3(0, 0, 2)) << "the level-0 muzzle";
    EXPECT_EQ(t.arsenal->currentChargeLevel, 0);
    EXPECT_FALSE(t.find("Bars/Bar1").activeSelf());
  }
}

TEST_F(ArsenalTest, TheFullLastBarTakesThePulseColourOnceAndGetsItsOwnBackOnReset) {
  loadShip(
      R"(, "fireButtonDown": "chargeShot", "charging_unit": 100, "fullBarSpritePulseColor": [1, 0, 0, 1],
              "pulseTime": 1)");
  auto* fill = find("Bars/Bar2/FillArea/Fill").getComponent<engine::ui::Image>();
  arsenal->PressFire(true);
  // At 100 a frame a bar fills in one frame and the level moves on in the next, so three bars take
  // six frames.
  frames(6);
  EXPECT_EQ(arsenal->currentChargeLevel, 3);
  EXPECT_EQ(fill->color, engine::Color(1, 0, 0, 1));  // pulse phase 1 is the pulse colour
  arsenal->ResetChargeBar();
  // No frame runs after the reset, so the call itself must put the fill's green back.
  EXPECT_EQ(fill->color, engine::Color(0, 1, 0, 1));
}

// ---- secondary fire ----

TEST_F(ArsenalTest, SecondaryShotsCostEnergyAndAreRefusedWhenEnergyIsNotAboveTheCost) {
  loadShip("");
  arsenal->PressSecondaryFire(true);
  // Five seconds at one shot a second would allow a fifth missile, so energy and not the rate is
  // what stops the count at four.
  frames(60 * 5);
  EXPECT_EQ(countNamed("Missile"), 4);  // 100 → 80, 60, 40, 20; 20 is not below 20
  EXPECT_FLOAT_EQ(value("Gauge"), 20.f);
  EXPECT_TRUE(arsenal->pulseOnce || arsenal->pulseTime > 0) << "the gauge flashes";
}

TEST_F(ArsenalTest, EnergyExactlyAtTheCostAllowsNoShot) {
  loadShip(R"(, "startEnergy": 20)");
  arsenal->PressSecondaryFire(true);
  frames(10);
  EXPECT_EQ(countNamed("Missile"), 0);
  EXPECT_FLOAT_EQ(value("Gauge"), 20.f);
}

TEST_F(ArsenalTest, TheGaugeFlashRunsOnceAtATimeAndEndsInItsOwnColour) {
  loadShip(R"(, "startEnergy": 0, "insufficientEnergyToShotColor": [1, 0, 0, 1])");
  auto* fill = find("Gauge/FillArea/Fill").getComponent<engine::ui::Image>();
  arsenal->PressSecondaryFire(true);
  frames(5);
  EXPECT_TRUE(arsenal->pulseOnce);
  EXPECT_NE(fill->color, engine::Color(0, 1, 0, 1));
  // Fire is released so that no further refused shot comes in while the running flash is left to
  // end.
  arsenal->PressSecondaryFire(false);
  frames(60);
  EXPECT_FALSE(arsenal->pulseOnce);
  EXPECT_EQ(fill->color, engine::Color(0, 1, 0, 1));
}

TEST_F(ArsenalTest, AutoRefillRaisesTheGaugeUpToItsMaximum) {
  loadShip(R"(, "startEnergy": 50, "autoRefillEnergyRate": 30)");
  frames(60);
  // One second at 30 a second takes 50 to 80. The next second would reach 110, so the gauge has to
  // stop at 100.
  EXPECT_NEAR(value("Gauge"), 80.f, 0.1f);
  frames(60);
  EXPECT_FLOAT_EQ(value("Gauge"), 100.f);
}

TEST_F(ArsenalTest, ChangingWeaponPausesAQuarterSecondButPickingTheSameOneChangesNothing) {
  loadShip("");
  frames(1);
  float before = arsenal->nextSecondaryFire;
  arsenal->ChangeSecondaryWeapon(0);
  // Compared for exact equality: picking the selected weapon must not touch the waiting time at
  // all.
  EXPECT_EQ(arsenal->nextSecondaryFire, before);
  arsenal->ChangeSecondaryWeapon(1);
  EXPECT_EQ(arsenal->secondaryWeaponSelected, 1);
  EXPECT_NEAR(arsenal->nextSecondaryFire, static_cast<float>(engine::Time::time()) + 0.25f, 1e-4f);
  auto& laser = get<shmup::ReusableWeapon>("Ship/Laser");
  arsenal->PressSecondaryFire(true);
  // The pause of 0.25 s is 15 frames. 14 frames are 0.233 s and still inside it, and the two that
  // follow make 0.267 s, past its end.
  frames(14);  // 14 frames is less than a quarter second
  EXPECT_FALSE(laser.readyTofire);
  frames(2);
  EXPECT_TRUE(laser.readyTofire);
  arsenal->ChangeSecondaryWeapon(0);
  EXPECT_FALSE(laser.readyTofire) << "a change switches the laser off at once";
}

TEST_F(ArsenalTest, AReusableWeaponIsOnOnlyInFramesThatPayForAShot) {
  loadShip(R"(, "secondaryWeaponSelected": 1)");
  auto& laser = get<shmup::ReusableWeapon>("Ship/Laser");
  arsenal->PressSecondaryFire(true);
  frames(10);
  EXPECT_TRUE(laser.readyTofire);
  // The weapon's fire rate of 0.001 s is shorter than a frame, so each of the 10 frames pays the
  // cost of 1, from 100 down to 90.
  EXPECT_NEAR(value("Gauge"), 90.f, 1e-3f);
  arsenal->PressSecondaryFire(false);
  frames(1);
  EXPECT_FALSE(laser.readyTofire);
}

TEST_F(ArsenalTest, AWeaponIndexThatNamesNoEntryIsRefused) {
  loadShip("");
  // The capture has to exist before the call to see its warning. The list holds indexes 0 and 1,
  // so 5 is refused and the selection stays at 0.
  engine::log::Capture log;
  arsenal->ChangeSecondaryWeapon(5);
  EXPECT_EQ(arsenal->secondaryWeaponSelected, 0);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

TEST(ArsenalContent, ASelectedWeaponOutsideTheListIsAContentError) {
  Ship t;
  // With two weapons, 2 is the first index past the end. In scene data this stops the load,
  // whereas the same mistake in a call at run time is a warning.
  EXPECT_THROW(t.loadShip(R"(, "secondaryWeaponSelected": 2)"), engine::ContentError);
}

}  // namespace
