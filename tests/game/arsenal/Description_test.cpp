// What the arsenal's classes show to scenes, the state dump and calls by name: every field of
// each class and the operations that delayed calls and bindings reach by name.
#include "../StageFixture.h"

#include "engine/reflect/TypeOf.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/Bonus.h"
#include "game/arsenal/LaserBeam.h"

#include <string>
#include <vector>

using namespace stagetest;

namespace {

// Checks lookups by name against the engine's reflection data. A table pairs a type with the field
// and operation names that must be found on it, and a single loop at the end of the test resolves
// the type and then looks up its names. Rows for nested records carry their type information
// directly, while component rows are resolved by registered name, which works only after the stage
// object has been built. The comparison runs one way: a member that a class has but the table
// lacks goes unnoticed, so a new field or operation needs a new entry here.
struct Described {
  const char* type;  // a component's registered name, or a record's
  // Null means the type is looked up by its name at the end of the test. When it is set, the name
  // above serves only as a label in failure messages.
  const engine::TypeInfo* record = nullptr;
  // Members that a base also has are listed again: harm, damage and destroyMeAtContact stand in
  // both the Weapon and the Bullet row, so the lookup must succeed on the Bullet type itself.
  std::vector<const char*> fields;
  // An empty list means that no operation is checked for the row, not that the type has none.
  std::vector<const char*> ops;
};

TEST(ArsenalDescription, EveryFieldAndNamedOperationIsDescribed) {
  // Nothing reads this variable, but it must be built before the lookups by name below, which
  // would otherwise return null.
  FileStage registered;  // registers every type
  const std::vector<Described> table = {
      {"Arsenal",
       nullptr,
       {"fireButtonDown",
        "pressFire",
        "shot",
        "mainFireSfx",
        "fireRate",
        "nextFire",
        "mainFireDispersion",
        "mainFireDispersionAngle",
        "pressSecondaryFire",
        "mainEmitters",
        "currentMainEmitterLevel",
        "fullBarSpritePulseColor",
        "charging_unit",
        "miniShot",
        "chargin_shot",
        "maxChargeBarValue",
        "fullBarSprite",
        "fullBarSpriteColor",
        "currentChargeLevel",
        "chargingShot",
        "myAudioSource",
        "pulseTime",
        "energyBar",
        "maxEnergyChargersForSecondayWeapon",
        "startEnergy",
        "autoRefillEnergyRate",
        "secondaryWeaponSelected",
        "secondaryWeapons",
        "insufficientEnergyToShotColor",
        "EnergyBarColor",
        "EnergyBarColorTarget",
        "nextSecondaryFire",
        "pulseOnce"},
       {"StartGUI", "PressFire", "PressSecondaryFire", "UpgradePrimaryFire", "ResetChargeBar",
        "ChangeSecondaryWeapon"}},
      {"charging_shot",
       &engine::typeOf<shmup::Arsenal::charging_shot>(),
       {"chargeBar", "bullet"},
       {}},
      {"SecondayFire",
       &engine::typeOf<shmup::Arsenal::SecondayFire>(),
       {"icon", "sfx", "sfxLoop", "energyCost", "fireRate", "shotModel", "emitter", "bullet",
        "reusableWeapon"},
       {}},
      {"PlayerEmitter", nullptr, {"spawnPoints"}, {}},
      {"Weapon", nullptr, {"harm", "damage", "destroyMeAtContact"}, {"DestroyMe"}},
      {"Bullet",
       nullptr,
       {"harm", "damage", "destroyMeAtContact", "speed", "speedSelected", "speedDuration",
        "acceleration", "currentAcceleration", "myTransform", "aimed", "targetAcquired", "target",
        "aimingDelay", "maneuverability", "maneuverabilityIncrement", "enemyTargets", "sparkFX"},
       {"ChangeSpeed", "AimNow", "ExitFromScreen", "DestroyMe"}},
      {"OutScreenTrigger", nullptr, {"bulletScript"}, {}},
      {"ReusableWeapon",
       nullptr,
       {"harm", "damage", "destroyMeAtContact", "readyTofire", "fireRate"},
       {}},
      {"Ray", &engine::typeOf<shmup::LaserBeam::Ray>(), {"origin", "direction"}, {}},
      {"Hit",
       &engine::typeOf<shmup::LaserBeam::Hit>(),
       {"hit", "distance", "point", "node", "volume"},
       {}},
      {"LaserBeam",
       nullptr,
       {"readyTofire", "fireRate", "laserLength", "raycastStartPoints", "lineRenderer", "rays",
        "hits", "sparksPosition", "emissionBehavior", "pauseDuration", "pauseCount",
        "warningFxDuration", "warningFxCount", "warningFx", "warningFxOn", "emissionDuration",
        "emissionCount", "frequence", "lastHit"},
       {"VisualEffectON", "LaserShot"}},
      {"Melee",
       nullptr,
       {"readyTofire", "fireRate", "myAnimation", "anim_duration", "blades", "animantionOngoing"},
       {"MeeleAttack", "Reset"}},
      {"ForceField", nullptr, {"readyTofire", "fireRate", "myCollider", "myRenderer"}, {}},
      {"Bonus",
       nullptr,
       {"triggerRequested", "waitForDestroyMe", "changeBonusEachXSeconds", "bonusAvatars",
        "bonuses", "energy", "myAudioSource", "avatar", "myCollider", "bonusDeck", "randomBonus",
        "bonusTypologySelected"},
       {"SelectBonus", "LaserHitMe", "RefreshBonus", "GetBonus", "DestroyMe"}},
      {"BonusType",
       &engine::typeOf<shmup::Bonus::BonusType>(),
       {"name", "typology", "odds", "Avatar", "pickAudioFx"},
       {}},
      {"AutoAiming",
       nullptr,
       {"target", "rotationSpeed", "smooth", "rotationLimit", "minX", "maxX", "minY", "maxY",
        "minZ", "maxZ"},
       {}},
  };
  // Both missile classes share this list, so a field described in one and forgotten in the other
  // still fails. m_targetTag and TargetTag are two separate entries and both must be found.
  std::vector<const char*> missileFields = {"m_lifeTime",
                                            "m_onNewTargetFound",
                                            "m_onTargetLost",
                                            "m_searchRange",
                                            "m_searchAngle",
                                            "m_canLooseTarget",
                                            "m_guidanceIntensity",
                                            "m_distanceInfluence",
                                            "m_targetOffset",
                                            "m_targetTag",
                                            "TargetTag",
                                            "m_zoneColor",
                                            "m_lineColor",
                                            "m_drawSearchZone",
                                            "m_body",
                                            "m_target",
                                            "m_targetDistance",
                                            "m_direction"};
  // The table is const, so the two missile rows are appended to a copy. The copied name pointers
  // stay valid because they point at string literals.
  std::vector<Described> all = table;
  all.push_back({"SmartMissile3D", nullptr, missileFields, {}});
  all.push_back({"SmartMissile2D", nullptr, missileFields, {}});
  for (const Described& row : all) {
    const engine::TypeInfo* type = row.record ? row.record : engine::types::find(row.type);
    // An assertion rather than an expectation, because the lines below dereference the type. A
    // missing type therefore ends the test, and the rows after it are not checked.
    ASSERT_NE(type, nullptr) << row.type;
    // A missing field does not stop the loop, so one run can report several, for example as
    // "Melee.blades".
    for (const char* f : row.fields) EXPECT_NE(type->findField(f), nullptr) << row.type << "." << f;
    // The added parentheses tell an operation from a field in the output: "Melee.Reset()" against
    // "Melee.blades".
    for (const char* op : row.ops)
      EXPECT_NE(type->findOp(op), nullptr) << row.type << "." << op << "()";
  }
}

}  // namespace
