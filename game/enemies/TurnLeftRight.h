/// TurnLeftRight: turns an object by a fixed angle over one second when a scene binding asks,
/// one turn at a time.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace shmup {

class TurnLeftRight : public engine::Behaviour {
  ENGINE_COMPONENT(TurnLeftRight, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> objectToRotate;
  bool rotating = false;

  void StartRotation();
  void EndtRotation();
  engine::Sequence Rotate(engine::vec3 angles, float duration);
};

}  // namespace shmup
