// The demo's badge on the stage.
#include "game/menus/DemoBadge.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"

namespace shmup {

// Polls every frame whether input has a pilot while the save store is in scratch, and matches the
// badge's active state to the answer.
void DemoBadge::describe(engine::Describe<DemoBadge>& d) { d.field("badge", &DemoBadge::badge); }

bool DemoBadge::demoRunning() {
  return engine::Input::current().pilot() && engine::SaveStore::shared().scratch();
}

// Checks at once, so the badge doesn't wait for the first frame.
void DemoBadge::onStart() { onFrame(); }

void DemoBadge::onFrame() {
  engine::SceneObject* b = badge.get();
  if (!b) return;
  const bool on = demoRunning();
  if (b->activeSelf() != on) b->setActive(on);
}

}  // namespace shmup
