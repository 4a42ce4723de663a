// A pursuer that keeps its heading and closes in within a distance band.
#include "game/enemies/FollowPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"

#include <glm/geometric.hpp>

namespace shmup {

// Takes the player's node once at start, then each frame measures the distance to it and steps
// along the object's own forward axis while that distance lies within the band.
void FollowPlayer::describe(engine::Describe<FollowPlayer>& d) {
  d.field("attackSpeed", &FollowPlayer::attackSpeed)
      .field("attackDistance", &FollowPlayer::attackDistance)
      .field("bufferDistance", &FollowPlayer::bufferDistance)
      .field("player", &FollowPlayer::player)
      .field("playerTransform", &FollowPlayer::playerTransform);
}

void FollowPlayer::onStart() {
  if (player)
    playerTransform = &player->node();
  else
    engine::log::info("Player not specified in Inspector");
}

void FollowPlayer::onFrame() {
  if (!playerTransform) return;
  const float d = glm::distance(playerTransform->position(), node().position());
  // Both ends count: with a buffer of 5 and an attack distance of 20, it moves at 20 and at 5 but
  // holds still at 4.9 or 20.1.
  if (d >= bufferDistance && d <= attackDistance)
    node().translate({0, 0, attackSpeed * engine::Time::deltaTime()}, engine::Space::Self);
}

}  // namespace shmup
