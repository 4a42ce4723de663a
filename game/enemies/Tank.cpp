// A tank touching the ship harms nobody; the player's weapons still damage it.
#include "game/enemies/Tank.h"

namespace shmup {

void Tank::describe(engine::Describe<Tank>&) {}

void Tank::onTrigger(engine::Volume&) {}

}  // namespace shmup
