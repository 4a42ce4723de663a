// The descriptions of the two engine bases, Component and Behaviour: they speak in Describe.
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeOf.h"

namespace engine {

void Component::describe(Describe<Component>& d) {
  d.property("enabled", &Component::enabled, &Component::setEnabled);
}

void Behaviour::describe(Describe<Behaviour>&) {}

}  // namespace engine
