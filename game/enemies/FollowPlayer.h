/// FollowPlayer: moves along its own forward while the player is within its attack range but
/// not nearer than its buffer; it does not turn.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace shmup {

class FollowPlayer : public engine::Behaviour {
  ENGINE_COMPONENT(FollowPlayer, engine::Behaviour)
 public:
  float attackSpeed = 4;
  float attackDistance = 0;
  float bufferDistance = 0;
  engine::Ref<engine::SceneObject> player;
  engine::Ref<engine::Node> playerTransform;

  void onStart() override;
  void onFrame() override;
};

}  // namespace shmup
