// A permanent element joins the stage manager's list of elements brought back at a restart.
#include "game/play/PermamentElementOnMap.h"

#include "game/play/Stage.h"

namespace shmup {

void PermamentElementOnMap::describe(engine::Describe<PermamentElementOnMap>&) {}

void PermamentElementOnMap::onStart() {
  if (StageHub* stage = play::Stage::of(world()).hub())
    stage->EnableThisElementAtEachRestart(object());
}

}  // namespace shmup
