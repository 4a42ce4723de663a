// ReusableWeapon's description: the on switch and the fire rate it lends its secondary entry.
#include "game/arsenal/ReusableWeapon.h"

#include "engine/reflect/TypeOf.h"

namespace shmup {

void ReusableWeapon::describe(engine::Describe<ReusableWeapon>& d) {
  d.field("readyTofire", &ReusableWeapon::readyTofire).field("fireRate", &ReusableWeapon::fireRate);
}

}  // namespace shmup
