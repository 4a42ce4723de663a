// ReusableWeapon's description: the on switch and the fire rate it lends its secondary entry.
#include "game/arsenal/ReusableWeapon.h"

#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"

namespace shmup {

void ReusableWeapon::describe(engine::Describe<ReusableWeapon>& d) {
  d.field("readyTofire", &ReusableWeapon::readyTofire)
      .field("fireRate", &ReusableWeapon::fireRate)
      .field("heldOnUntil", &ReusableWeapon::heldOnUntil);
}

void ReusableWeapon::HoldOn(float seconds) {
  heldOnUntil = static_cast<float>(engine::Time::stageTime()) + seconds;
}

void ReusableWeapon::EndHold() {
  if (heldOnUntil >= 0) heldOnUntil = 0;
}

void ReusableWeapon::applyHold() {
  if (heldOnUntil < 0) return;
  if (held()) {
    readyTofire = true;
    return;
  }
  heldOnUntil = -1;
  readyTofire = false;  // the arsenal switches it on again in the frames it pays for
}

bool ReusableWeapon::held() const {
  return heldOnUntil >= 0 && engine::Time::stageTime() < heldOnUntil;
}

}  // namespace shmup
