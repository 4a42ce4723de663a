// A permanent element joins the stage manager's list of elements brought back at a restart.
#include "game/stage/PermamentElementOnMap.h"

#include "game/stage/SceneManager.h"

namespace shmup {

void PermamentElementOnMap::describe(engine::Describe<PermamentElementOnMap>&) {}

void PermamentElementOnMap::onStart() {
  if (SceneManager* sm = SceneManager::sceneManager.get())
    sm->EnableThisElementAtEachRestart(object());
}

}  // namespace shmup
