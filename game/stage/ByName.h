/// Reaching stage pieces by their operations' and types' names: the wave scheduler, path
/// follower, boss and the rest are called through reflection, so a stage plays with whichever
/// of them its scene provides and the stage code needs none of their headers.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string_view>

namespace shmup {

/// The component on `o` whose type is `typeName` or derives from it; nullptr when none.
engine::Component* findComponentOfType(const engine::SceneObject& o, std::string_view typeName);

/// Calls the named operation (no argument) on `c`, or else on the first other component of
/// its object that has it. False when neither has it.
bool callByName(engine::Component& c, std::string_view operation);

/// Writes a bool field by name on `c`; false when it has no such bool field.
bool setBoolField(engine::Component& c, std::string_view field, bool value);

/// What a static instance handle names, when it is a live T. The handle tables are per world,
/// so a handle kept from a world that has gone may name an unrelated component of the next
/// one; such a handle is cleared.
template <class T>
T* liveInstance(engine::Ref<T>& ref) {
  engine::Component* c = engine::Ref<engine::Component>::fromHandle(ref.handle()).get();
  T* t = dynamic_cast<T*>(c);
  if (!t) ref.reset();
  return t;
}

}  // namespace shmup
