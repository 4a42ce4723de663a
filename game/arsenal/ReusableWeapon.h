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
};

}  // namespace shmup
