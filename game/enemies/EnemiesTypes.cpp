// The enemies' component types, so scene files and templates can name them.
#include "engine/reflect/TypeOf.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyAvatar.h"
#include "game/enemies/Tank.h"

namespace shmup {

void registerEnemiesTypes() {
  engine::registerType<Enemy>();
  engine::registerType<EnemyAvatar>();
  engine::registerType<Tank>();
}

}  // namespace shmup
