/// EmenyFollowWaypoints: flies one member of a wave along the points its wave computes, and
/// takes it off the stage at the last point (it escaped: no kill, no score).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"

#include <cstdint>

namespace shmup {

class EnemyEmitter;

class EmenyFollowWaypoints : public engine::Behaviour {
  ENGINE_COMPONENT(EmenyFollowWaypoints, engine::Behaviour)
 public:
  engine::Ref<EnemyEmitter> myEnemyEmitter;
  int32_t nextWaypoint = 0;
  float speed = 0;
  float rotationSpeed = 0;
  engine::Ref<engine::Node> myTransform;

  void onStart() override;
  void onFrame() override;
};

}  // namespace shmup
