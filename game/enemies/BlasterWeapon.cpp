// The blaster's firing cycle, muzzle flash and bullets.
#include "game/enemies/BlasterWeapon.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/ParticleSystem.h"
#include "game/enemies/BlasterBullet.h"
#include "game/enemies/ManualLightBehavior.h"

namespace shmup {

// Fires on a repeating timer, each shot playing a light and a muzzle flash and cloning a bullet at
// the weapon's position and rotation. `onCreate` collects the flash's particle systems, `onStart`
// starts the timer, and enabling or disabling switches both `_isEnabled` and the emission of the
// collected systems. `Fire` checks that flag on each call.
void BlasterWeapon::describe(engine::Describe<BlasterWeapon>& d) {
  d.field("Bullet", &BlasterWeapon::Bullet)
      .field("MuzzleFlashPs", &BlasterWeapon::MuzzleFlashPs)
      .field("ManualLightBehavior", &BlasterWeapon::ManualLightBehavior)
      .field("BulletSpeed", &BlasterWeapon::BulletSpeed)
      .field("LifeTime", &BlasterWeapon::LifeTime)
      .field("LifeTimeAfterCollision", &BlasterWeapon::LifeTimeAfterCollision)
      .field("Duration", &BlasterWeapon::Duration)
      .field("DestroyOnCollision", &BlasterWeapon::DestroyOnCollision)
      .field("_isEnabled", &BlasterWeapon::_isEnabled)
      .field("_muzzleFlashParticleSystems", &BlasterWeapon::_muzzleFlashParticleSystems)
      .call("Fire", &BlasterWeapon::Fire);
}

std::string BlasterWeapon::contentError() const {
  // the repeating call fires every Duration seconds; none would fire every frame without end
  if (Duration <= 0) return "Duration must be above 0 (seconds between shots)";
  return {};
}

void BlasterWeapon::onCreate() {
  // The list is also a described field, so it is emptied before being refilled from the hierarchy.
  _muzzleFlashParticleSystems.clear();
  engine::ParticleSystem* flash = MuzzleFlashPs.get();
  if (!flash) return;
  // Keeps the flash quiet until `Fire` plays it.
  flash->stop(true);
  std::vector<engine::ParticleSystem*> found;
  flash->object().getComponentsInChildren(found, true);
  for (engine::ParticleSystem* p : found) _muzzleFlashParticleSystems.emplace_back(p);
}

// The first shot comes after 1 second; with Duration 0.5 the next follow at 1.5 and 2. The string
// must match the name given in `describe`.
void BlasterWeapon::onStart() { invokeRepeating("Fire", 1, Duration); }

void BlasterWeapon::emission(bool on) {
  // Entries are references that may have become empty, hence the check on each.
  for (auto& p : _muzzleFlashParticleSystems)
    if (p) p->emission.enabled = on;
}

void BlasterWeapon::onEnable() {
  _isEnabled = true;
  emission(true);
}

void BlasterWeapon::onDisable() {
  _isEnabled = false;
  emission(false);
}

void BlasterWeapon::Fire() {
  // A call that comes while disabled is dropped, not saved for later.
  if (!_isEnabled) return;
  if (ManualLightBehavior) ManualLightBehavior->Play();
  if (MuzzleFlashPs) MuzzleFlashPs->play(true);
  engine::SceneObject* b = Bullet.get();
  // Without a bullet the light and flash have still played.
  if (!b) return;
  engine::SceneObject& copy = world().clone(*b, node().position(), node().rotation());
  if (auto* bullet = copy.getComponent<BlasterBullet>()) {
    // The weapon's settings replace those the bullet was authored with.
    bullet->Speed = BulletSpeed;
    bullet->LifeTime = LifeTime;
    bullet->LifeTimeAfterCollision = LifeTimeAfterCollision;
    bullet->DestroyOnCollision = DestroyOnCollision;
  }
  // Applies to the copy even when it has no BlasterBullet to time its own removal.
  world().destroy(copy, LifeTime);
}

}  // namespace shmup
