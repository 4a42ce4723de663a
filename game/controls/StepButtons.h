/// On-screen step buttons: a UI button calls `onButton` and the named node moves
/// (`moveButton`) or turns (`rotateButton`) by one fixed step.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace shmup {

class moveButton : public engine::Behaviour {
  ENGINE_COMPONENT(moveButton, engine::Behaviour)
 public:
  engine::Ref<engine::Node> objectTransform;
  engine::vec3 translate{0};

  void onButton();
};

class rotateButton : public engine::Behaviour {
  ENGINE_COMPONENT(rotateButton, engine::Behaviour)
 public:
  engine::Ref<engine::Node> objectTransform;
  engine::vec3 rotation{0};  // degrees

  void onButton();
};

}  // namespace shmup
