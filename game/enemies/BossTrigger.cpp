// The boss fight's starting volume.
#include "game/enemies/BossTrigger.h"

#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "game/enemies/Boss.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TimerManager.h"

namespace shmup {

// Turns contact with an object tagged Player into a call to Boss::ActivateMe, after hiding the
// stage timer.
void BossTrigger::describe(engine::Describe<BossTrigger>& d) {
  d.field("target", &BossTrigger::target).field("triggered", &BossTrigger::triggered);
}

void BossTrigger::onStart() {
  if (SceneManager* sm = SceneManager::instance()) sm->stageBossTrigger = this;
}

void BossTrigger::onTrigger(engine::Volume& other) {
  // Contact by other objects leaves the trigger armed; once triggered is set, further contacts do
  // nothing until it is cleared.
  if (triggered || !other.object().compareTag("Player")) return;
  if (TimerManager* tm = TimerManager::instance()) tm->HideTimer();
  if (Boss* boss = target.get()) boss->ActivateMe();
  triggered = true;
}

}  // namespace shmup
