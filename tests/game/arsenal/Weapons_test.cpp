// Weapons that stay in the scene (laser rays and cycle, blades, force field), the aiming
// helpers (auto-aiming, homing missiles in 3D and 2D), and the sounds of shots, hits and pickups.
#include "../StageFixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Volume.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/AutoAiming.h"
#include "game/arsenal/Bonus.h"
#include "game/arsenal/Bullet.h"
#include "game/arsenal/ForceField.h"
#include "game/arsenal/LaserBeam.h"
#include "game/arsenal/Melee.h"
#include "game/arsenal/SmartMissile2D.h"
#include "game/arsenal/SmartMissile3D.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAvatar.h"
#include "game/enemies/Tank.h"
#include "game/stage/PlayerShip.h"
#include "game/stage/SceneManager.h"

#include <glm/geometric.hpp>

#include <fstream>

using namespace stagetest;
using shmup::LaserBeam;

namespace {

// The stage object most scenes here start with. Its status must be Playing for beams and turrets
// to act, as the paused cases below show. It ends without a comma, so the scene text after it
// brings its own.
const char* kPlayingStage =
    R"({"name": "Stage", "components": [{"type": "SceneManager", "initialSceneStatus": "Playing"}]})";

// ---- laser beam ----

struct Laser : FileStage {
  /// A beam along +z from the origin, 20 long, with one ray (or two, 0.2 apart) and `extra`
  /// objects in its way.
  void loadLaser(const std::string& extra, const std::string& laserFields = "",
                 bool twoRays = false) {
    // `laserFields` goes inside the beam's object after its last setting and must begin with a
    // comma, while `extra` is a list of whole objects and gets its comma here when it is not
    // empty. The Warning child is in the scene in each case, but the beam uses it only when a
    // field names it.
    loadScene(std::string(kPlayingStage) + R"(,
      {"name": "Laser", "components": [{"type": "LineRenderer"},
        {"type": "LaserBeam", "laserLength": 20, "damage": 1, "emissionBehavior": "alwaysOn",
         "raycastStartPoints": )" +
              (twoRays ? R"(["Laser/Ray0", "Laser/Ray1"])" : R"(["Laser/Ray0"])") +
              R"(, "sparksPosition": "Laser/Sparks")" + laserFields + R"(}],
       "children": [{"name": "Ray0"}, {"name": "Ray1", "position": [0.2, 0, 0]}, {"name": "Sparks"},
                    {"name": "Warning", "active": false}]})" +
              (extra.empty() ? "" : "," + extra));
    laser = &get<LaserBeam>("Laser");
  }
  // The sparks sit where the beam ends. As the beam starts at the origin and runs along +z, their
  // z is also its length.
  float end() { return find("Laser/Sparks").node().position().z; }
  LaserBeam* laser = nullptr;
};

// A trigger box 1 deep centred on `z`, so a beam from the origin meets its face at z - 0.5: a box
// at 10 stops it at 9.5. At 4 wide it covers both rays, which are 0.2 apart. `components` is
// further component text without a leading comma.
std::string box(const std::string& name, const std::string& tag, float z,
                const std::string& components = "") {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [0, 0, )" +
         std::to_string(z) +
         R"(], "components": [{"type": "BoxVolume", "size": [4, 4, 1], "trigger": true})" +
         (components.empty() ? "" : ", " + components) + "]}";
}

// where the beam ends with these objects in its way (box faces at z - 0.5)
TEST(LaserRays, TheBeamStopsAtTheFirstVolumeButNotAtBulletsOrTouchToCollectBonuses) {
  struct Case {
    const char* what;
    std::string objects;
    float end;
  };
  // It names no triggerRequested, which leaves the bonus one that is collected by touch; the
  // shoot-to-collect case further down sets "ShotMe".
  const std::string grab =
      R"({"type": "Bonus", "bonuses": [{"name": "E", "typology": "energy", "odds": 1}]})";
  for (const Case& c : {
           // `end` is 20, the full laserLength, where nothing stops the beam. In the row with two
           // walls the farther one is listed first, so the result cannot depend on the order of
           // the objects.
           Case{"nothing", "", 20.f},
           Case{"a wall", box("Wall", "Untagged", 10), 9.5f},
           Case{"the nearer of two walls",
                box("Far", "Untagged", 15) + "," + box("Near", "Untagged", 6), 5.5f},
           // casts report only the closest hit: the wall behind the bullet is not seen this frame
           Case{"a bullet before a wall",
                box("Shot", "Bullet", 5) + "," + box("Wall", "Untagged", 10), 20.f},
           Case{"a touch-to-collect bonus", box("Pickup", "Bonus", 5, grab), 20.f},
       }) {
    Laser t;
    t.loadLaser(c.objects);
    t.frames(3);
    EXPECT_NEAR(t.end(), c.end, 1e-3f) << c.what;
    // The sparks show at the far end even when the beam hits nothing.
    EXPECT_TRUE(t.find("Laser/Sparks").activeSelf()) << c.what;
    auto* line = t.find("Laser").getComponent<engine::LineRenderer>();
    EXPECT_TRUE(line->enabled()) << c.what;
    // The drawn line must end where the sparks do. The laser is at the origin without a turn, so
    // its local and world coordinates agree.
    EXPECT_NEAR(line->points[1].z, c.end, 1e-3f) << c.what;
  }
}

TEST(LaserRays, AShootToCollectBonusStopsTheBeamAndIsCollectedAQuarterSecondLaterOnce) {
  Laser t;
  t.loadLaser(box("Pickup", "Bonus", 5,
                  R"({"type": "Bonus", "triggerRequested": "ShotMe",
                      "bonuses": [{"name": "E", "typology": "energy", "odds": 1}]})") +
              "," + box("Wall", "Untagged", 10));
  // The bonus counts as an obstacle as soon as it is touched, so the beam ends at its face, 5 -
  // 0.5 = 4.5, and not at the wall.
  t.frames(3);
  EXPECT_NEAR(t.end(), 4.5f, 1e-3f);
  EXPECT_TRUE(t.get<shmup::Bonus>("Pickup").waitForDestroyMe);
  // That makes 15 frames since the load, and the first touch came in one of them, so less than
  // 0.25 s has gone by since.
  t.frames(12);  // 0.25 s after the first touch has not passed yet
  ASSERT_NE(t.world.find("Pickup"), nullptr);
  // Now 18 frames, or 0.3 s, since the load. The beam kept touching the bonus all this time, so a
  // wait restarted by each touch would leave it alive here.
  t.frames(3);
  EXPECT_EQ(t.world.find("Pickup"), nullptr);
  // The beam needs a new cast after the bonus is gone before it can reach the wall.
  t.frames(2);
  EXPECT_NEAR(t.end(), 9.5f, 1e-3f) << "the wall behind it stops the beam once it is gone";
}

TEST(LaserRays, AnEnemyInSeveralRaysTakesOneTickPerTenthOfASecond) {
  // Run with one ray and with two, because the damage must depend on time and not on how many rays
  // meet the enemy.
  for (bool twoRays : {false, true}) {
    Laser t;
    t.loadLaser(box("Target", "Enemy", 8, R"({"type": "Enemy", "vulnerable": true, "hp": 100})"),
                "", twoRays);
    t.frames(60);
    // Each tick takes the beam's damage of 1, so the hit points lost are the number of ticks.
    float taken = 100 - t.get<shmup::Enemy>("Target").hp;
    // a tick when the stage clock is past the last one plus 0.1 s: every 6 or 7 frames
    EXPECT_GE(taken, 8.f) << twoRays;
    // 60 frames hold at most 10 ticks at one every 6 frames and at least 8 at one every 7. Damage
    // per ray would give about twice that with two rays.
    EXPECT_LE(taken, 10.f) << twoRays;
    EXPECT_NEAR(t.end(), 7.5f, 1e-3f);
  }
}

TEST(LaserRays, OffItShowsNothingAndHarmsNothingAndItHoldsItsLookWhileTheStageIsNotPlaying) {
  Laser t;
  t.loadLaser(box("Target", "Enemy", 8, R"({"type": "Enemy", "vulnerable": true, "hp": 100})"),
              R"(, "emissionBehavior": "atRequest")");
  // Half a second with the enemy in the way but no request: long enough for several ticks if the
  // beam were harming unseen.
  t.frames(30);
  EXPECT_FALSE(t.find("Laser/Sparks").activeSelf());
  EXPECT_FALSE(t.find("Laser").getComponent<engine::LineRenderer>()->enabled());
  EXPECT_EQ(t.get<shmup::Enemy>("Target").hp, 100.f);
  t.laser->readyTofire = true;
  t.frames(1);
  EXPECT_TRUE(t.find("Laser/Sparks").activeSelf());
  // The first tick falls in the very frame the beam comes on, without a wait of 0.1 s.
  EXPECT_EQ(t.get<shmup::Enemy>("Target").hp, 99.f);
  shmup::SceneManager::of(engine::World::current()).currentSceneStatus = shmup::SceneStatus::Paused;
  // The request is withdrawn after the pause begins. A beam still working would switch off now,
  // and one that kept harming would tick several times in the 30 frames.
  t.laser->readyTofire = false;
  t.frames(30);
  EXPECT_TRUE(t.find("Laser/Sparks").activeSelf()) << "the beam keeps its last look";
  EXPECT_EQ(t.get<shmup::Enemy>("Target").hp, 99.f);
}

// An enemy beam across a ship built like the stage's: the hull's volume ("PlayerShip") on the
// ship's root and the avatar's ("Player") on its child, each of the two in front in turn.
TEST(LaserRays, AnEnemyBeamCostsALifeWhicheverOfTheShipsVolumesItMeetsFirst) {
  struct Case {
    const char* what;
    float hull, avatar;  // radii; 0: no such volume
    bool shielded;       // a force field between beam and ship
    int lost;
  };
  // The ship is at z = 8, so the larger sphere is met first. With radii 0.9 and 0.935 that is the
  // avatar's at 7.065 against the hull's at 7.1; with an avatar of 0.5 it is the hull's, at 7.1
  // against 7.5. The force field's face at 5.5 lies before both.
  for (const Case& c :
       {Case{"the avatar's larger sphere in front", 0.9f, 0.935f, false, 1},
        Case{"the hull's sphere in front", 0.9f, 0.5f, false, 1},
        Case{"the hull alone", 0.9f, 0, false, 1}, Case{"the avatar alone", 0, 0.935f, false, 1},
        Case{"a force field in front", 0.9f, 0.935f, true, 0}}) {
    SCOPED_TRACE(c.what);
    // A radius of 0 gives empty text. For the avatar that leaves an empty component list, which is
    // still valid JSON; for the hull the caller must drop the comma too.
    auto sphere = [](float r, bool trigger) {
      return r == 0 ? std::string()
                    : R"({"type": "SphereVolume", "radius": )" + std::to_string(r) +
                          (trigger ? R"(, "trigger": true})" : "}");
    };
    Laser t;
    // The hull's sphere is solid and the avatar's is a trigger, so the beam has to recognise the
    // ship through either kind. `avatarCollider` is left out when the avatar has no volume for it
    // to name.
    t.loadLaser(std::string(R"({"name": "Ship", "tag": "PlayerShip", "position": [0, 0, 8],
                      "components": [{"type": "PlayerShip", "respawnPoint": "Ship",
                       "startPoint": "Ship", "invulnerabilityDuration": 5)") +
                    (c.avatar == 0 ? "}" : R"(, "avatarCollider": "Ship/Avatar"})") +
                    (c.hull == 0 ? "" : ", " + sphere(c.hull, false)) + R"(],
                    "children": [{"name": "Avatar", "tag": "Player", "components": [)" +
                    sphere(c.avatar, true) + R"(]}]})" +
                    (c.shielded ? "," + box("Shield", "ForceField", 6) : ""),
                R"(, "harm": "player")");
    auto& ship = t.get<shmup::PlayerShip>("Ship");
    t.frames(2);  // the flight in ends where it starts
    // Called after the flight in. The invulnerability of 5 s would otherwise outlast the whole run
    // and no row could lose a life.
    ship.InvulnerabilityOff();
    // Half a second covers several damage ticks, yet a beam that stays on the ship may cost one
    // life and no more.
    t.frames(30);
    EXPECT_EQ(ship.currentLives, 3 - c.lost);
  }
}

TEST(LaserCycle, PauseWarningAndEmissionFollowTheStageClock) {
  Laser t;
  t.loadLaser("",
              R"(, "emissionBehavior": "intermittent", "pauseDuration": 2, "warningFxDuration": 1,
                     "emissionDuration": 3, "warningFx": "Laser/Warning")");
  struct Row {
    float at;
    bool warning, beam;
  };
  int done = 0;
  // One cycle is 2 + 1 + 3 = 6 s: pause up to 2, warning up to 3, beam up to 6, then the next
  // pause up to 8 and its warning. The rows look shortly before and after each change, and the
  // last three show that the cycle repeats.
  for (Row r : {Row{1.9f, false, false}, Row{2.1f, true, false}, Row{2.9f, true, false},
                Row{3.1f, false, true}, Row{5.9f, false, true}, Row{6.2f, false, false},
                Row{7.9f, false, false}, Row{8.2f, true, false}}) {
    // A row's time is counted from the start, so only the difference to the last row is stepped.
    // Cutting off the fraction may lose a frame, which does not matter because each row is at
    // least 0.1 s, six frames, away from a change.
    int frame = static_cast<int>(r.at * 60);
    t.frames(frame - done);
    done = frame;
    EXPECT_EQ(t.find("Laser/Warning").activeSelf(), r.warning) << r.at;
    EXPECT_EQ(t.laser->readyTofire, r.beam) << r.at;
    EXPECT_EQ(t.find("Laser/Sparks").activeSelf(), r.beam) << r.at;
  }
}

TEST(LaserContent, AnIntermittentLaserWithoutAWarningIsAContentError) {
  Laser t;
  // The scene does hold a Warning object, but no field names it, and that is enough for the load
  // to be refused.
  EXPECT_THROW(t.loadLaser("", R"(, "emissionBehavior": "intermittent")"), engine::ContentError);
}

// ---- blades and force field ----

TEST(MeleeSwing, BladesComeOutForOneSwingOfTheDefaultClipWithTheWeaponsDamageAndSide) {
  FileStage t;
  // FileStage makes folders for templates and scenes only, so the clip needs its folder made
  // first; a stream opened in a missing folder would write nothing.
  std::filesystem::create_directories(t.dir / "clips");
  std::ofstream(t.dir / "clips" / "Swing.json")
      << R"({"length": 0.4, "curves": [{"property": "rotation.y", "keys": [[0, -60], [0.4, 60]]}]})";
  // The edge is given the opposite side, "player", and no damage of its own, so the values checked
  // below must have come from the melee.
  t.loadScene(std::string(kPlayingStage) + R"(,
    {"name": "Blades", "components": [{"type": "Animation", "clip": "Swing", "playAutomatically": false},
      {"type": "Melee", "damage": 3, "harm": "enemy", "blades": ["Blades/Edge"]}],
     "children": [{"name": "Edge", "components": [{"type": "Weapon", "harm": "player", "destroyMeAtContact": true}]}]})");
  auto& melee = t.get<shmup::Melee>("Blades");
  auto& edge = t.get<shmup::Weapon>("Blades/Edge");
  // No frame has run yet: the blades are put away and given their settings during the load.
  EXPECT_FALSE(t.find("Blades/Edge").activeSelf());
  EXPECT_EQ(edge.damage, 3.f);
  EXPECT_EQ(edge.harm, shmup::Harm::enemy);
  EXPECT_TRUE(edge.destroyMeAtContact) << "a blade keeps its own setting";
  EXPECT_FALSE(melee.destroyMeAtContact);
  EXPECT_FLOAT_EQ(melee.anim_duration, 0.4f);
  // The swing's 0.4 s plus 0.1 s, so that the weapon's rate leaves room for a whole swing.
  EXPECT_FLOAT_EQ(melee.fireRate, 0.5f);

  melee.readyTofire = true;
  t.frames(1);
  EXPECT_TRUE(t.find("Blades/Edge").activeSelf());
  // The request is used up when the swing starts, and so it can be made again while the blades are
  // out.
  EXPECT_FALSE(melee.readyTofire);
  EXPECT_TRUE(melee.animantionOngoing);
  melee.readyTofire = true;  // asked again mid-swing: waits for the swing to end
  // 21 frames since the first request are 0.35 s, still inside the swing of 0.4 s, so the second
  // request has to stay pending.
  t.frames(20);
  EXPECT_TRUE(t.find("Blades/Edge").activeSelf());
  EXPECT_TRUE(melee.readyTofire);
  // 26 frames are 0.43 s, just past the first swing's end.
  t.frames(5);
  // the first swing ended and the pending request started the next at once
  EXPECT_TRUE(melee.animantionOngoing);
  EXPECT_FALSE(melee.readyTofire);
  // Half a second outlasts the second swing. No request is pending this time, so the blades go in
  // and stay in.
  t.frames(30);
  EXPECT_FALSE(melee.animantionOngoing);
  EXPECT_FALSE(t.find("Blades/Edge").activeSelf());
}

TEST(MeleeSwing, SwitchingWeaponsDuringASwingLeavesTheBladesOutUntilItEnds) {
  FileStage t;
  std::filesystem::create_directories(t.dir / "clips");
  std::ofstream(t.dir / "clips" / "Swing.json")
      << R"({"length": 0.4, "curves": [{"property": "rotation.y", "keys": [[0, -60], [0.4, 60]]}]})";
  // The blades are the arsenal's second weapon and start selected. Their entry leaves out
  // `fireRate`, which the melee fills in from its clip.
  t.loadScene(std::string(kPlayingStage) + R"(,
    {"name": "Ship", "tag": "Player", "components": [{"type": "Arsenal", "energyBar": "Gauge",
       "maxEnergyChargersForSecondayWeapon": 100, "startEnergy": 100, "secondaryWeaponSelected": 1,
       "secondaryWeapons": [{"energyCost": 1, "fireRate": 1},
                            {"energyCost": 1, "shotModel": "enableTheSame", "reusableWeapon": "Ship/Blades"}]}],
     "children": [{"name": "Blades", "components": [{"type": "Animation", "clip": "Swing", "playAutomatically": false},
       {"type": "Melee", "damage": 3, "blades": ["Ship/Blades/Edge"]}],
       "children": [{"name": "Edge", "components": [{"type": "Weapon"}]}]}]},
    )" + sliderJson("Gauge"));
  auto& arsenal = t.get<shmup::Arsenal>("Ship");
  auto& melee = t.get<shmup::Melee>("Ship/Blades");
  t.frames(1);
  EXPECT_FLOAT_EQ(arsenal.secondaryWeapons[1].fireRate, 0.5f) << "the swing's length plus 0.1 s";
  arsenal.PressSecondaryFire(true);
  t.frames(2);
  ASSERT_TRUE(melee.animantionOngoing);
  arsenal.PressSecondaryFire(false);
  // Fire is released and the weapon changed at once, about two frames into a swing that lasts 24.
  arsenal.ChangeSecondaryWeapon(0);
  // 12 frames since the press are 0.2 s, half of the swing. A laser goes off at once on such a
  // change, but blades finish what they began.
  t.frames(10);
  EXPECT_TRUE(t.find("Ship/Blades/Edge").activeSelf()) << "still swinging";
  // 32 frames in all, 0.53 s, are past the end of the swing.
  t.frames(20);
  EXPECT_FALSE(melee.animantionOngoing);
  EXPECT_FALSE(t.find("Ship/Blades/Edge").activeSelf());
  t.frames(30);
  EXPECT_FALSE(t.find("Ship/Blades/Edge").activeSelf())
      << "no further swing once another weapon is selected";
}

TEST(ForceFieldShield, VolumeAndLookExistOnlyWhileOnAndEnemyShotsOnItHarmNobody) {
  FileStage t;
  // Speed 0 keeps the shot still, as the test reports its contacts itself.
  t.writeTemplate(
      "EnemyShot",
      R"({"name": "EnemyShot", "tag": "Bullet", "components": [{"type": "Bullet", "harm": "player", "speed": [0]}]})");
  t.loadScene(
      R"({"name": "Stage", "components": [{"type": "SceneManager", "initialSceneStatus": "Playing",
                                               "playerTransform": "Ship"}]},
            {"name": "Ship", "tag": "Player", "components": [{"type": "PlayerShip", "respawnPoint": "Ship"}],
             "children": [{"name": "Field", "tag": "ForceField", "components": [
               {"type": "SphereVolume", "radius": 1, "trigger": true}, {"type": "MeshRenderer"},
               {"type": "ForceField", "damage": 2}]}]})");
  auto& field = t.get<shmup::ForceField>("Ship/Field");
  auto& ship = t.get<shmup::PlayerShip>("Ship");
  t.frames(1);
  EXPECT_FALSE(field.destroyMeAtContact);
  // Without a request the first frame switches off both the volume and the look, so an idle field
  // neither blocks shots nor shows.
  EXPECT_FALSE(t.find("Ship/Field").getComponent<engine::Volume>()->enabled());
  EXPECT_FALSE(t.find("Ship/Field").getComponent<engine::Renderer>()->enabled());
  field.readyTofire = true;
  t.frames(1);
  EXPECT_TRUE(t.find("Ship/Field").getComponent<engine::Volume>()->enabled());
  EXPECT_TRUE(t.find("Ship/Field").getComponent<engine::Renderer>()->enabled());

  // Both kinds of protection are lifted by hand. Otherwise the ship would keep its lives whatever
  // the field did, and the check would prove nothing.
  ship.invulnerable = false;
  ship.respawnAnimationOn = false;
  engine::log::Capture log;
  engine::SceneObject& blocked = *engine::instantiate("EnemyShot");
  // The contact is reported directly, so the outcome does not depend on where physics finds an
  // overlap.
  blocked.getComponent<shmup::Bullet>()->OnContact(t.find("Ship/Field"));
  // A frame has to pass before the spent shot is gone from the world and drops out of the count.
  t.frames(1);
  EXPECT_EQ(t.countNamed("EnemyShot"), 0);
  EXPECT_EQ(ship.currentLives, 3);
  EXPECT_FALSE(log.contains("player lose a live"));
  // The counter-check: a second shot from the same template, in the same state, meets the ship
  // instead of the field.
  engine::SceneObject& through = *engine::instantiate("EnemyShot");
  through.getComponent<shmup::Bullet>()->OnContact(t.find("Ship"));
  t.frames(1);
  EXPECT_EQ(ship.currentLives, 2) << "the same shot on the ship itself costs a life";
}

// ---- aiming ----

struct Aiming : FileStage {
  // `fields` follows a comma inside the AutoAiming object, so it must not be empty and must not
  // begin with a comma. The turret is at the origin and the ship at (5, 0, 5), which is a yaw of
  // 45 degrees.
  void loadAim(const std::string& fields) {
    loadScene(
        R"({"name": "Stage", "components": [{"type": "SceneManager", "initialSceneStatus": "Playing",
                                              "playerTransform": "Ship"}]},
            {"name": "Ship", "tag": "Player", "position": [5, 0, 5]},
            {"name": "Turret", "components": [{"type": "AutoAiming", )" +
        fields + "}]}");
    turret = &find("Turret").node();
  }
  // The unit vector from turret to ship. Its dot product with the turret's forward is 1 when the
  // turret faces the ship exactly; the two must not be at the same place, as a zero vector has no
  // direction.
  engine::vec3 toShip() {
    return glm::normalize(find("Ship").node().position() - turret->position());
  }
  engine::Node* turret = nullptr;
};

TEST(AutoAimingTurn, AtOnceItFacesTheShipEveryFrameAndStopsWhileTheStageIsNotPlaying) {
  Aiming t;
  t.loadAim(R"("smooth": false)");
  t.frames(1);
  EXPECT_NEAR(glm::dot(t.turret->forward(), t.toShip()), 1.f, 1e-5f);
  // The ship jumps to the other side, so facing it again after one frame shows that the aim is
  // taken anew and without a gradual turn.
  t.find("Ship").node().setPosition({-3, 0, 4});
  t.frames(1);
  EXPECT_NEAR(glm::dot(t.turret->forward(), t.toShip()), 1.f, 1e-5f);
  shmup::SceneManager::of(engine::World::current()).currentSceneStatus = shmup::SceneStatus::Paused;
  engine::quat held = t.turret->rotation();
  // Moved far round while paused, so even a small turn of the turret would change the held
  // rotation.
  t.find("Ship").node().setPosition({3, 0, -4});
  t.frames(5);
  EXPECT_EQ(t.turret->rotation(), held);
}

TEST(AutoAimingTurn, SmoothTurnsGraduallyAndLimitsClampTheWantedYaw) {
  Aiming t;
  // `smooth` is not named, so this is the default way of turning.
  t.loadAim(R"("rotationSpeed": 2)");
  t.frames(1);
  float first = glm::dot(t.turret->forward(), t.toShip());
  // The turn starts 45 degrees off, a dot product of about 0.71. Below 0.99 means that some 8
  // degrees or more are still to go after one frame.
  EXPECT_LT(first, 0.99f) << "a fraction of the turn per frame";
  t.frames(300);
  EXPECT_NEAR(glm::dot(t.turret->forward(), t.toShip()), 1.f, 1e-4f);

  Aiming limited;  // the ship at yaw 45; a window of [0, 20] degrees
  // The speed of 1000 makes the smoothing finish within the two frames, leaving the limit as the
  // one thing that can hold the turret short. The yaw of 45 is cut to 20, while 0 to 360 leaves
  // the other two axes free.
  limited.loadAim(
      R"("rotationSpeed": 1000, "rotationLimit": true, "minX": 0, "maxX": 360, "minY": 0,
                     "maxY": 20, "minZ": 0, "maxZ": 360)");
  limited.frames(2);
  EXPECT_NEAR(limited.turret->eulerAngles().y, 20.f, 1e-3f);
}

// ---- homing missiles ----

struct Missiles : FileStage {
  /// A missile at `at` flying with `velocity`, and a target tagged "Enemy" at `target`.
  void loadMissile(const std::string& at, const std::string& velocity, const std::string& target,
                   const std::string& fields = "") {
    // `at`, `velocity` and `target` are JSON arrays as text; `fields` must be empty or begin with
    // a comma. The target carries a volume as well as the tag, because the missile finds its
    // targets by their volumes, and it is kinematic so that it stays put.
    loadScene(R"({"name": "Missile", "position": )" + at + R"(, "components": [
               {"type": "Body", "useGravity": false, "velocity": )" +
              velocity + R"(},
               {"type": "SmartMissile3D", "m_targetTag": "Enemy", "m_searchRange": 30, "m_searchAngle": 120)" +
              fields + R"(}]},
            {"name": "Target", "tag": "Enemy", "position": )" +
              target + R"(, "components": [
               {"type": "Body", "useGravity": false, "isKinematic": true},
               {"type": "SphereVolume", "radius": 0.5, "trigger": true}]})");
    missile = &get<shmup::SmartMissile3D>("Missile");
    body = &get<engine::Body>("Missile");
  }
  shmup::SmartMissile3D* missile = nullptr;
  engine::Body* body = nullptr;
};

TEST(HomingMissile, ItBendsItsHeadingTowardsTheTargetAtAnUnchangedSpeedAndFacesItsFlight) {
  Missiles
      t;  // far from the origin, so facing "the point of the velocity" would look the wrong way
  // The target is 6 to the side and 8 ahead: 10 away, inside the range of 30, and about 37 degrees
  // off the heading, inside the cone.
  t.loadMissile("[20, 0, 0]", "[0, 0, 5]", "[26, 0, 8]");
  t.frames(60);
  ASSERT_TRUE(t.missile->m_target) << "acquired";
  // Steering may turn the velocity but not lengthen it, so it keeps the 5 it was launched with.
  EXPECT_NEAR(glm::length(t.body->velocity), 5.f, 1e-3f);
  EXPECT_GT(t.body->velocity.x, 0.5f) << "turned towards the target";
  EXPECT_NEAR(glm::dot(t.find("Missile").node().forward(), glm::normalize(t.body->velocity)), 1.f,
              1e-4f);
}

TEST(HomingMissile, WithTheDefaultCurveTheSteeringDoesNotDependOnDistance) {
  // One target near and one close to the end of the range of 30. No curve is given in the scene,
  // so the default applies to both.
  for (const char* target : {"[0, 0, 2]", "[0, 0, 25]"}) {
    Missiles t;
    // The missile flies sideways, so its distance to the target grows. Without m_canLooseTarget
    // set to false it would drop the target before its steering could be read.
    t.loadMissile("[0, 0, 0]", "[0, 1, 0]", target, R"(, "m_canLooseTarget": false)");
    t.frames(3);
    ASSERT_TRUE(t.missile->m_target) << target;
    EXPECT_NEAR(glm::length(t.missile->m_direction), 1.f, 1e-4f) << target;
  }
}

TEST(HomingMissile, WithoutALaunchVelocityItNeverMoves) {
  Missiles t;
  // The target is kept on purpose, so that standing still cannot be put down to having nothing to
  // chase. Steering keeps the speed it finds, and here that is 0.
  t.loadMissile("[0, 0, 0]", "[0, 0, 0]", "[0, 0, 5]", R"(, "m_canLooseTarget": false)");
  t.frames(60);
  EXPECT_TRUE(t.missile->m_target);
  EXPECT_EQ(t.body->velocity, engine::vec3(0));
  EXPECT_EQ(t.find("Missile").node().position(), engine::vec3(0));
}

TEST(HomingMissile, ATargetThatKeepsItsDistanceIsDroppedAtTheNextStep) {
  Missiles t;  // neither moves: the distance is never below the distance at acquisition
  t.loadMissile("[0, 0, 0]", "[0, 0, 0]", "[0, 0, 5]");
  int held = 0, lost = 0;
  bool had = false;
  for (int i = 0; i < 60; ++i) {
    t.frames(1);
    bool has = static_cast<bool>(t.missile->m_target);
    held += has ? 1 : 0;
    // Counts the frames in which a target held one frame earlier is gone, so a missile that merely
    // finds nothing adds nothing.
    lost += had && !has ? 1 : 0;
    had = has;
    if (!has) {
      // Without a target the distance goes back to the search range of 30, which lets the same
      // target, 5 away, count as nearer and be acquired again.
      EXPECT_EQ(t.missile->m_targetDistance, 30.f);
    }
  }
  // Both counts ask for just over 10 of the 60 frames, so the test shows the alternation without
  // fixing how many frames each half of it takes.
  EXPECT_GT(lost, 10) << "acquired and dropped in turn";
  EXPECT_GT(held, 10);
}

TEST(HomingMissile, OnlyTaggedTargetsInsideTheConeQualifyAndTheLifetimeEndsIt) {
  Missiles behind;
  // The target is 5 away, well within range, so its direction alone rules it out. The lifetime of
  // 0.5 s is 30 frames, between the two checks at 20 and 40.
  behind.loadMissile("[0, 0, 0]", "[0, 0, 5]", "[0, 0, -5]", R"(, "m_lifeTime": 0.5)");
  behind.frames(20);
  EXPECT_FALSE(behind.missile->m_target) << "behind it, outside the cone";
  behind.frames(20);
  EXPECT_EQ(behind.world.find("Missile"), nullptr) << "gone after its lifetime";

  Missiles forever;
  // A lifetime of 0 means no end: the missile is still there after 400 frames, more than 6 s. The
  // target is in range straight ahead, so nothing but its tag keeps it from being chosen.
  forever.loadMissile("[0, 0, 0]", "[0, 0, 0]", "[0, 0, 5]",
                      R"(, "m_lifeTime": 0, "m_targetTag": "Player")");
  forever.frames(400);
  ASSERT_NE(forever.world.find("Missile"), nullptr);
  EXPECT_FALSE(forever.missile->m_target) << "the only volume has another tag";
}

TEST(HomingMissile, In2DItSteersInThePlaneAtAnUnchangedSpeed) {
  FileStage t;
  t.loadScene(
      R"({"name": "Missile", "position": [10, 0, 0], "rotation": [-90, 0, 0], "components": [
              {"type": "Body2D", "useGravity": false, "velocity": [0, 4]},
              {"type": "SmartMissile2D", "m_targetTag": "Enemy", "m_searchRange": 30, "m_searchAngle": 120}]},
            {"name": "Target", "tag": "Enemy", "position": [14, 6, 0], "components": [
              {"type": "Body2D", "useGravity": false, "isKinematic": true},
              {"type": "CircleVolume2D", "radius": 0.5, "trigger": true}]})");
  auto& missile = t.get<shmup::SmartMissile2D>("Missile");
  auto& body = t.get<engine::Body2D>("Missile");
  t.frames(30);
  ASSERT_TRUE(missile.m_target);
  EXPECT_NEAR(glm::length(body.velocity), 4.f, 1e-3f);
  EXPECT_GT(body.velocity.x, 0.3f);
  engine::vec3 f = t.find("Missile").node().forward();
  EXPECT_NEAR(f.z, 0.f, 1e-4f) << "it stays in the plane";
  // Forward has no z part here, so dropping it leaves a unit vector that can be compared with the
  // flight direction.
  EXPECT_NEAR(glm::dot(engine::vec2(f), glm::normalize(body.velocity)), 1.f, 1e-3f);
}

TEST(AimedEnemyShot, WithoutTheShipItFliesStraightAndNeverHomesOnEnemies) {
  FileStage t;
  // The scene has an enemy in easy reach and no object tagged "Player", so a shot that took any
  // other target would visibly bend towards the enemy.
  t.loadScene(R"({"name": "Foe", "tag": "Enemy", "position": [5, 0, 2], "components": [
              {"type": "Enemy", "vulnerable": true}, {"type": "EnemyAvatar"}]},
            {"name": "Shot", "tag": "Bullet", "components": [
              {"type": "Bullet", "harm": "player", "speed": [6], "aimed": true, "aimingDelay": 0.1}]})");
  engine::log::Capture log;
  auto& shot = t.get<shmup::Bullet>("Shot");
  // Half a second, well past the aiming delay of 0.1 s, so the shot has had time to look for its
  // target.
  t.frames(30);
  EXPECT_FALSE(shot.targetAcquired);
  EXPECT_FALSE(shot.target);
  EXPECT_FALSE(log.contains("FindEnemies"));
  EXPECT_NEAR(shot.node().position().x, 0.f, 1e-5f);
  // 6 a second for half a second, straight along +z.
  EXPECT_NEAR(shot.node().position().z, 3.f, 1e-3f);
}

// ---- sounds ----

struct Sounds : ::testing::Test, FileStage {
  // The shot's template must be in the content folder before loadShip brings in the arsenal that
  // clones it.
  Sounds() {
    writeTemplate(
        "Shot",
        R"({"name": "Shot", "tag": "Bullet", "components": [{"type": "Bullet", "speed": [0]}]})");
  }
  void loadShip(const std::string& arsenalFields) {
    // The ship carries the one AudioSource that both kinds of fire use: main fire with a sound per
    // volley, the laser with a looping one. The laser's rate of 0.001 s is shorter than a frame,
    // so it fires in each frame that fire is held.
    loadScene(std::string(kPlayingStage) + R"(,
      {"name": "Ship", "tag": "Player", "components": [{"type": "AudioSource"},
        {"type": "Arsenal", "shot": "Shot", "mainFireSfx": "PlayerShot", "fireButtonDown": "autofire",
         "mainEmitters": ["Ship/Level0"], "energyBar": "Gauge", "maxEnergyChargersForSecondayWeapon": 100,
         "startEnergy": 100,
         "secondaryWeapons": [{"energyCost": 1, "fireRate": 0.001, "shotModel": "enableTheSame",
                               "reusableWeapon": "Ship/Laser", "sfx": "LaserHum", "sfxLoop": true}])" +
              arsenalFields + R"(}],
       "children": [{"name": "Level0", "components": [{"type": "PlayerEmitter", "spawnPoints": ["Ship/Level0"]}]},
                    {"name": "Laser", "components": [{"type": "ReusableWeapon"}]}]},
      )" + sliderJson("Gauge"));
    arsenal = &get<shmup::Arsenal>("Ship");
    source = &get<engine::AudioSource>("Ship");
  }
  shmup::Arsenal* arsenal = nullptr;
  engine::AudioSource* source = nullptr;
};

TEST_F(Sounds, EachMainVolleyPlaysItsSoundOnceOverWhateverPlays) {
  loadShip("");
  // The arsenal gets a frame before its handle to the ship's audio source is read.
  frames(1);
  EXPECT_EQ(arsenal->myAudioSource.get(), source);
  arsenal->PressFire(true);
  frames(1);
  EXPECT_EQ(source->oneShotsPlaying(), 1);
  EXPECT_EQ(source->getClip(), nullptr) << "a one-shot leaves the source's clip alone";
  // 36 frames since the press are 0.6 s, enough for the second volley at 0.5 s. The first sound
  // may have ended by then, so at least one is asked for and not two.
  frames(35);
  EXPECT_EQ(countNamed("Shot"), 2);
  EXPECT_GE(source->oneShotsPlaying(), 1);
}

TEST_F(Sounds, ALoopingShotSoundPlaysOnWhileFiringAndStopsInTheFirstFrameWithoutAShot) {
  loadShip("");
  frames(1);
  arsenal->PressSecondaryFire(true);
  frames(2);
  ASSERT_EQ(source->getClip(), engine::AudioClip::findAsset("LaserHum"));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  // The position in the clip tells playing on from starting again: a sound restarted by the shot
  // of each frame would stay near its beginning.
  float t0 = source->time();
  frames(10);
  EXPECT_GT(source->time(), t0) << "asked again while it plays, it is not restarted";
  arsenal->PressSecondaryFire(false);
  // One frame without a shot must stop the sound and also clear the clip and the loop setting,
  // which leaves the source as it was before the laser used it.
  frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->getClip(), nullptr);
  EXPECT_FALSE(source->loop);
}

TEST_F(Sounds, APickupWithAPickSoundGoesWhenTheSoundEndsAndOneWithoutAtOnce) {
  float length = engine::AudioClip::findAsset("Pickup")->length();
  // The waits below are worked out from the clip's length. More than 0.1 s is at least 6 frames,
  // which keeps the first wait, 3 frames less than the length, above zero.
  ASSERT_GT(length, 0.1f);
  loadScene(std::string(kPlayingStage) + R"(,
    {"name": "Ship", "tag": "Player"},
    {"name": "Loud", "tag": "Bonus", "components": [{"type": "AudioSource"}, {"type": "BoxVolume", "trigger": true},
      {"type": "Bonus", "bonuses": [{"name": "L", "typology": "live", "odds": 1, "pickAudioFx": "Pickup"}]}]},
    {"name": "Quiet", "tag": "Bonus", "components": [{"type": "AudioSource"},
      {"type": "Bonus", "bonuses": [{"name": "Q", "typology": "live", "odds": 1}]}]})");
  frames(1);
  auto& loud = get<shmup::Bonus>("Loud");
  EXPECT_EQ(loud.myCollider.get(), find("Loud").getComponent<engine::Volume>());
  loud.OnContact(find("Ship"));
  get<shmup::Bonus>("Quiet").OnContact(find("Ship"));
  EXPECT_FALSE(loud.myCollider->enabled()) << "collected: no second touch";
  EXPECT_EQ(get<engine::AudioSource>("Loud").oneShotsPlaying(), 1);
  frames(1);
  EXPECT_EQ(world.find("Quiet"), nullptr);
  // With the frame already run this stops two frames short of the end: a clip of 0.5 s is 30
  // frames, and 1 + 27 makes 28. The 5 frames after that reach 33, past the end.
  frames(static_cast<int>(length * 60) - 3);
  ASSERT_NE(world.find("Loud"), nullptr) << "still sounding";
  frames(5);
  EXPECT_EQ(world.find("Loud"), nullptr);
}

TEST_F(Sounds, APermanentPickupRestoredDuringItsPickSoundStays) {
  float length = engine::AudioClip::findAsset("Pickup")->length();
  loadScene(std::string(kPlayingStage) + R"(,
    {"name": "Ship", "tag": "Player"},
    {"name": "Keep", "tag": "Bonus", "components": [{"type": "AudioSource"}, {"type": "PermamentElementOnMap"},
      {"type": "Bonus", "bonuses": [{"name": "L", "typology": "live", "odds": 1, "pickAudioFx": "Pickup"}]}]})");
  frames(1);
  auto& keep = get<shmup::Bonus>("Keep");
  keep.OnContact(find("Ship"));
  frames(2);
  // Called two frames after the pickup, while its sound still plays, so the removal that was
  // waiting for the end of the sound has to be called off.
  keep.SelectBonus();  // what a restart in place does for registered pickups
  // Waits beyond the clip's end, when a removal that was still pending would have struck.
  frames(static_cast<int>(length * 60) + 10);
  EXPECT_TRUE(find("Keep").activeSelf());
  // The scene gives this pickup no volume, so an empty handle is accepted; if there is one, it
  // must be enabled for the next touch.
  EXPECT_TRUE(keep.myCollider ? keep.myCollider->enabled() : true);
}

TEST(EnemyHitSound, TheClipPlayedOnAHitFollowsTheEnemysSetting) {
  struct Case {
    const char* setting;
    const char* extra;
    int oneShots;
  };
  // "Mute" stays silent although a clip is set, and "Custom" without a clip is silent too instead
  // of falling back on the stage's generic sound, which "Generic" does play.
  for (Case c : {Case{"Mute", R"(, "getHitAudioFx": "Hit")", 0},
                 Case{"Custom", R"(, "getHitAudioFx": "Hit")", 1}, Case{"Custom", "", 0},
                 Case{"Generic", "", 1}}) {
    FileStage t;
    t.loadScene(
        R"({"name": "Stage", "components": [{"type": "SceneManager", "initialSceneStatus": "Playing",
                                                 "enemyGetHitGenericSfx": "Explosion"}]},
              {"name": "Foe", "components": [{"type": "AudioSource"},
                {"type": "Enemy", "vulnerable": true, "hp": 10, "myAudioClip": ")" +
        std::string(c.setting) + "\"" + c.extra + "}]}");
    t.frames(1);
    // One point of ten leaves the enemy alive, so its audio source is still there to be asked what
    // it plays.
    t.get<shmup::Enemy>("Foe").TakeDamage(1);
    EXPECT_EQ(t.get<engine::AudioSource>("Foe").oneShotsPlaying(), c.oneShots)
        << c.setting << c.extra;
    // The damage is the same in each row; the setting changes the sound and nothing else.
    EXPECT_EQ(t.get<shmup::Enemy>("Foe").hp, 9.f);
  }
}

TEST(TankContact, TouchingATankOrItsBodyCostsTheShipNothing) {
  FileStage t;
  // Two bodies built alike, one under a Tank and one under a plain Enemy that is named Ship2, so
  // the type of the parent is what makes the difference.
  t.loadScene(
      R"({"name": "Stage", "components": [{"type": "SceneManager", "initialSceneStatus": "Playing",
                                               "playerTransform": "Ship"}]},
            {"name": "Ship", "tag": "Player", "components": [{"type": "PlayerShip", "respawnPoint": "Ship"},
              {"type": "SphereVolume", "trigger": true}]},
            {"name": "Tank", "components": [{"type": "Tank"}], "children": [{"name": "Body", "tag": "Enemy",
              "components": [{"type": "EnemyAvatar"}]}]},
            {"name": "Ship2", "components": [{"type": "Enemy"}], "children": [{"name": "Body", "tag": "Enemy",
              "components": [{"type": "EnemyAvatar"}]}]})");
  t.frames(1);
  auto& ship = t.get<shmup::PlayerShip>("Ship");
  // Protection is lifted by hand, so the three lives kept after touching the tank are due to the
  // tank and not to an invulnerable ship.
  ship.invulnerable = false;
  ship.respawnAnimationOn = false;
  auto* shipVolume = t.find("Ship").getComponent<engine::Volume>();
  t.get<shmup::Tank>("Tank").onTrigger(*shipVolume);
  t.get<shmup::EnemyAvatar>("Tank/Body").onTrigger(*shipVolume);
  EXPECT_EQ(ship.currentLives, 3);
  // The same contact with the other body does cost a life, which shows that the ship could be hurt
  // all along.
  t.get<shmup::EnemyAvatar>("Ship2/Body").onTrigger(*shipVolume);
  EXPECT_EQ(ship.currentLives, 2) << "any other enemy's body costs a life";
}

}  // namespace
