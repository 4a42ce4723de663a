/// ReusableWeapon: a weapon that stays in the scene and is switched on and off (laser beam,
/// blades, force field) instead of being fired and destroyed. `readyTofire` is the switch.
#pragma once

#include "engine/reflect/Type.h"
#include "game/arsenal/Weapon.h"

namespace shmup {

class ReusableWeapon : public Weapon {
  ENGINE_COMPONENT(ReusableWeapon, Weapon)
 public:
  bool readyTofire = false;
  /// When positive, replaces the fire rate of the secondary weapon entry that names it.
  float fireRate = 0;
  /// Kept on until this stage-clock time whatever the arsenal pays for (an item taken into the
  /// stage switches it on for a while); the weapon itself sets `readyTofire` each frame of it.
  float heldOnUntil = -1;

  void HoldOn(float seconds);
  /// Ends a hold at once (the weapon goes off in its next frame).
  void EndHold();
  bool held() const;

 protected:
  /// Called by the weapon each frame before it reads `readyTofire`: on while held, off once
  /// when the hold has run out.
  void applyHold();
};

}  // namespace shmup
