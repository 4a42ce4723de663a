// The arsenal's component types, so scene files and templates can name them.
#include "engine/reflect/Type.h"
#include "game/arsenal/Arsenal.h"
#include "game/arsenal/AutoAiming.h"
#include "game/arsenal/Bonus.h"
#include "game/arsenal/Bullet.h"
#include "game/arsenal/ForceField.h"
#include "game/arsenal/LaserBeam.h"
#include "game/arsenal/Melee.h"
#include "game/arsenal/MuzzleFlash.h"
#include "game/arsenal/OutScreenTrigger.h"
#include "game/arsenal/PlayerEmitter.h"
#include "game/arsenal/ReusableWeapon.h"
#include "game/arsenal/SmartMissile2D.h"
#include "game/arsenal/SmartMissile3D.h"
#include "game/arsenal/Spark.h"
#include "game/arsenal/StageItems.h"
#include "game/arsenal/Weapon.h"

namespace shmup {

// Registers the component classes for the ship's weapons, shots, pickups and effects with the
// engine, one registerType call for each, and keeps no state of its own. It has to run before
// content that names one of these types is loaded. Nested records such as Bonus::BonusType and
// enums such as TriggerRequested have no call here. A new arsenal component needs its header
// included above and its own call in this list.
void registerArsenalTypes() {
  engine::registerType<Weapon>();
  engine::registerType<Bullet>();
  engine::registerType<OutScreenTrigger>();
  engine::registerType<ReusableWeapon>();
  engine::registerType<PlayerEmitter>();
  engine::registerType<Arsenal>();
  engine::registerType<Bonus>();
  engine::registerType<LaserBeam>();
  engine::registerType<Melee>();
  engine::registerType<ForceField>();
  engine::registerType<MuzzleFlash>();
  engine::registerType<AutoAiming>();
  engine::registerType<SmartMissile3D>();
  engine::registerType<SmartMissile2D>();
  engine::registerType<StageItems>();
  engine::registerType<Spark>();
}

}  // namespace shmup
