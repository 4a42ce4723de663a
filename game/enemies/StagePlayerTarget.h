/// StagePlayerTarget: gives the Turret on its own object the stage's player ship as its target
/// when it starts. A template cannot name an object of the scene it is placed in, so a turret
/// inside one would otherwise have nothing to track.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

namespace shmup {

class StagePlayerTarget : public engine::Behaviour {
  ENGINE_COMPONENT(StagePlayerTarget, engine::Behaviour)
 public:
  /// Also leaves a target the scene set alone: only an empty one is filled.
  void onStart() override;
};

}  // namespace shmup
