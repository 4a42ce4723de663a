/// PermamentElementOnMap: marks a stage element that is deactivated instead of destroyed and
/// brought back at every restart in place; it registers its object with the stage manager.
/// The element's own component (an enemy, a bonus) puts itself back through RestoredInPlace.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "game/play/StagePiece.h"

namespace shmup {

class PermamentElementOnMap : public engine::Behaviour {
  ENGINE_COMPONENT(PermamentElementOnMap, engine::Behaviour)
 public:
  void onStart() override;
};

}  // namespace shmup
