// Switching listed components with their object's visibility.
#include "game/enemies/CheckIfVisible.h"

#include "engine/reflect/TypeOf.h"

namespace shmup {

// Relays the object's visibility notices to the listed components through switchAll, having
// switched them off at creation so that they wait for the first onVisible.
void CheckIfVisible::describe(engine::Describe<CheckIfVisible>& d) {
  d.field("mainObject", &CheckIfVisible::mainObject)
      .field("components", &CheckIfVisible::components);
}

void CheckIfVisible::switchAll(bool on) {
  // Empty slots in the list are skipped.
  for (auto& c : components)
    if (c) c->setEnabled(on);
}

void CheckIfVisible::onCreate() { switchAll(false); }
void CheckIfVisible::onVisible() { switchAll(true); }
void CheckIfVisible::onInvisible() { switchAll(false); }

}  // namespace shmup
