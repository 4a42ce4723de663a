// The force field: volume and renderer follow the on switch every frame.
#include "game/arsenal/ForceField.h"

#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Renderer.h"

namespace shmup {

// Looks up the object's volume and renderer once at creation, then each frame settles any hold and
// copies readyTofire to whichever of the two exists and differs from it.
void ForceField::describe(engine::Describe<ForceField>& d) {
  d.field("myCollider", &ForceField::myCollider).field("myRenderer", &ForceField::myRenderer);
}

void ForceField::onCreate() {
  destroyMeAtContact = false;
  myCollider = getComponent<engine::Volume>();
  myRenderer = getComponent<engine::Renderer>();
}

void ForceField::onFrame() {
  // Must come first, since it can change readyTofire, which both checks below read.
  applyHold();
  if (engine::Volume* v = myCollider.get(); v && v->enabled() != readyTofire)
    v->setEnabled(readyTofire);
  if (engine::Renderer* r = myRenderer.get(); r && r->enabled() != readyTofire)
    r->setEnabled(readyTofire);
}

}  // namespace shmup
