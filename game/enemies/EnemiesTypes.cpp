// The enemies' component types, so scene files and templates can name them.
#include "engine/reflect/TypeOf.h"
#include "game/enemies/EmenyFollowWaypoints.h"
#include "game/enemies/Emitter.h"
#include "game/enemies/EmitterGroup.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAvatar.h"
#include "game/enemies/EnemyEmitter.h"
#include "game/enemies/EnemyEmitterManager.h"
#include "game/enemies/FollowWaypoints.h"
#include "game/enemies/Tank.h"
#include "game/enemies/WaypointInfo.h"

namespace shmup {

// Registers ten component types with the engine's reflection, one call per type, and keeps no
// state of its own. A component that scene files or templates should be able to name through this
// function needs its header included above and a line of its own here.
void registerEnemiesTypes() {
  engine::registerType<Enemy>();
  engine::registerType<EnemyAvatar>();
  engine::registerType<Tank>();
  engine::registerType<Emitter>();
  engine::registerType<EmitterGroup>();
  engine::registerType<WaypointInfo>();
  engine::registerType<FollowWaypoints>();
  engine::registerType<EmenyFollowWaypoints>();
  engine::registerType<EnemyEmitter>();
  engine::registerType<EnemyEmitterManager>();
}

}  // namespace shmup
