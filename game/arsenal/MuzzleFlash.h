/// MuzzleFlash: on a particle system at the ship's nose; plays it once for every volley the
/// arsenal's main weapon fires, so the flash marks the shots and not an idle gun.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine {
class ParticleSystem;
}

namespace shmup {

class Arsenal;

class MuzzleFlash : public engine::Behaviour {
  ENGINE_COMPONENT(MuzzleFlash, engine::Behaviour)
 public:
  /// The arsenal whose main fire it follows; the nearest one up the hierarchy when empty.
  engine::Ref<Arsenal> arsenal;
  engine::Ref<engine::ParticleSystem> flash;
  float lastVolley = 0;

  void onStart() override;
  void onLateFrame() override;
};

}  // namespace shmup
