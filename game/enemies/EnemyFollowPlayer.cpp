// A pursuer that turns to the player and chases it.
#include "game/enemies/EnemyFollowPlayer.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"

namespace shmup {

void EnemyFollowPlayer::describe(engine::Describe<EnemyFollowPlayer>& d) {
  d.field("Player", &EnemyFollowPlayer::Player)
      .field("movementSpeed", &EnemyFollowPlayer::movementSpeed);
}

void EnemyFollowPlayer::onFrame() {
  if (!Player) return;
  node().lookAt(Player->node());
  node().translate({0, 0, movementSpeed * engine::Time::deltaTime()}, engine::Space::Self);
}

}  // namespace shmup
