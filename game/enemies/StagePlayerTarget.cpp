// The turret's target taken from the stage manager, once, as the turret starts tracking.
#include "game/enemies/StagePlayerTarget.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeOf.h"
#include "game/enemies/Turret.h"
#include "game/play/Stage.h"

namespace shmup {

void StagePlayerTarget::describe(engine::Describe<StagePlayerTarget>&) {}

void StagePlayerTarget::onStart() {
  Turret* turret = object().getComponent<Turret>();
  StageHub* stage = play::Stage::of(world()).hub();
  if (!turret || turret->target || !stage) return;
  turret->target = stage->hubPlayer();
}

}  // namespace shmup
