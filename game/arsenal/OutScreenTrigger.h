/// OutScreenTrigger: on a bullet's visible model; removes the bullet when the model is no
/// longer seen by any camera.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace shmup {

class Bullet;

class OutScreenTrigger : public engine::Behaviour {
  ENGINE_COMPONENT(OutScreenTrigger, engine::Behaviour)
 public:
  engine::Ref<Bullet> bulletScript;
  void onInvisible() override;
};

}  // namespace shmup
