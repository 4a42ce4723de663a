// PlayerEmitter's description: its spawn points are set in scenes.
#include "game/arsenal/PlayerEmitter.h"

#include "engine/reflect/TypeOf.h"

namespace shmup {

void PlayerEmitter::describe(engine::Describe<PlayerEmitter>& d) {
  d.field("spawnPoints", &PlayerEmitter::spawnPoints);
}

}  // namespace shmup
