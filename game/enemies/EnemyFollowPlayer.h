/// EnemyFollowPlayer: turns to the player every frame and moves towards it without limit.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace shmup {

class EnemyFollowPlayer : public engine::Behaviour {
  ENGINE_COMPONENT(EnemyFollowPlayer, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> Player;
  float movementSpeed = 4;

  void onFrame() override;
};

}  // namespace shmup
