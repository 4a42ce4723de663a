// A tank touching the ship harms nobody; the player's weapons still damage it. Restored, it
// drives its route from the start again.
#include "game/enemies/Tank.h"

#include "engine/reflect/TypeOf.h"
#include "game/enemies/FollowWaypoints.h"

namespace shmup {

void Tank::describe(engine::Describe<Tank>&) {}

void Tank::onTrigger(engine::Volume&) {}

void Tank::RestoreMe() {
  Enemy::RestoreMe();
  if (FollowWaypoints* route = getComponent<FollowWaypoints>()) route->Reset();
}

}  // namespace shmup
