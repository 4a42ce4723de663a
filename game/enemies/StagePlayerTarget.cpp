// The turret's target taken from the stage manager, once, as the turret starts tracking.
#include "game/enemies/StagePlayerTarget.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeOf.h"
#include "game/enemies/Turret.h"
#include "game/stage/SceneManager.h"

namespace shmup {

void StagePlayerTarget::describe(engine::Describe<StagePlayerTarget>&) {}

void StagePlayerTarget::onStart() {
  Turret* turret = object().getComponent<Turret>();
  SceneManager* sm = SceneManager::instance();
  if (!turret || turret->target || !sm) return;
  turret->target = sm->playerTransform;
}

}  // namespace shmup
