/// locateAttacker: a particle effect that converges on its object from the attacker's
/// distance; particles start on a sphere through the attacker and fly inward.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine {
class ParticleSystem;
}

namespace shmup {

class locateAttacker : public engine::Behaviour {
  ENGINE_COMPONENT(locateAttacker, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> attacker;
  engine::Ref<engine::ParticleSystem> ps;
  // `main` and `shape` are the system's own settings, reached through `ps`
  engine::Ref<engine::Node> master;
  engine::Ref<engine::Node> attackerpos;
  float dist = 0;

  void onEnable() override;
  void onFrame() override;
};

}  // namespace shmup
