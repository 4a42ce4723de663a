/// PermamentElementOnMap: marks a stage element that is deactivated instead of destroyed and
/// brought back at every restart in place; it registers its object with the stage manager.
/// The element's own component (an enemy, a bonus) puts itself back through RestoredInPlace.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

namespace shmup {

class PermamentElementOnMap : public engine::Behaviour {
  ENGINE_COMPONENT(PermamentElementOnMap, engine::Behaviour)
 public:
  void onStart() override;
};

/// A component of a permanent element that the stage puts back at a restart in place, after
/// reactivating its object. The stage manager finds it by this type, whatever room the
/// component comes from. It is a second base, after the Behaviour, so the component stays at
/// the start of the object as the type registry expects.
class RestoredInPlace {
 public:
  virtual void RestoreMe() = 0;

 protected:
  ~RestoredInPlace() = default;
};

}  // namespace shmup
