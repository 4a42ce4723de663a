/// Canon: launches a copy of its projectile's physics body along the canon's forward when the
/// space key goes down.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace shmup {

class Canon : public engine::Behaviour {
  ENGINE_COMPONENT(Canon, engine::Behaviour)
 public:
  float m_launchIntensity = 0;
  engine::Ref<engine::SceneObject> m_projectile;

  void onFrame() override;
  void Fire();
};

}  // namespace shmup
