/// shootDelay: a plain fire-while-held script; while "Fire1" is held it spawns its projectile
/// at a fixed rate on the game clock.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace shmup {

class shootDelay : public engine::Behaviour {
  ENGINE_COMPONENT(shootDelay, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> projectile;
  float fireRate = 0.5f;
  float nextFire = 0;

  void onFrame() override;
};

}  // namespace shmup
