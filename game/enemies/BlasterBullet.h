/// BlasterBullet: a blaster's shot; flies along its forward, stops on what its ray meets,
/// leaves an impact effect and goes after its lifetime.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace shmup {

class BlasterBullet : public engine::Behaviour {
  ENGINE_COMPONENT(BlasterBullet, engine::Behaviour)
 public:
  float Speed = 1;
  float LifeTime = 2;
  float LifeTimeAfterCollision = 1;
  bool DestroyOnCollision = true;
  engine::Ref<engine::SceneObject> ImpactEffect;
  engine::Ref<engine::Node> _transform;
  bool _isCollisionDetected = false;

  void onStart() override;
  void onFrame() override;
};

}  // namespace shmup
