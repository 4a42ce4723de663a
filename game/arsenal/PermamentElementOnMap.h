/// PermamentElementOnMap: marks a stage element that is deactivated instead of destroyed and
/// brought back at every restart in place; it registers its object with the stage manager.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Type.h"

namespace shmup {

class PermamentElementOnMap : public engine::Behaviour {
  ENGINE_COMPONENT(PermamentElementOnMap, engine::Behaviour)
 public:
  void onStart() override;
};

}  // namespace shmup
