// Removing a bullet whose model has left every camera's view.
#include "game/arsenal/OutScreenTrigger.h"

#include "engine/reflect/TypeOf.h"

#include "game/arsenal/Bullet.h"

namespace shmup {

// Removes the bullet without a spark by two routes: at once in onInvisible, or through a timed
// check that acts only if onVisible has not come since the last enable.
void OutScreenTrigger::describe(engine::Describe<OutScreenTrigger>& d) {
  d.field("bulletScript", &OutScreenTrigger::bulletScript)
      .field("unseenLimit", &OutScreenTrigger::unseenLimit)
      .call("RemoveIfUnseen", &OutScreenTrigger::RemoveIfUnseen);
}

void OutScreenTrigger::onEnable() {
  seen_ = false;
  if (unseenLimit > 0) invoke("RemoveIfUnseen", unseenLimit);
}

// Without this, a check queued before a disable could fire early after the next enable.
void OutScreenTrigger::onDisable() { cancelInvoke("RemoveIfUnseen"); }

void OutScreenTrigger::onVisible() { seen_ = true; }

void OutScreenTrigger::RemoveIfUnseen() {
  if (Bullet* b = bulletScript.get(); b && !seen_) b->DestroyMe(false);
}

void OutScreenTrigger::onInvisible() {
  if (Bullet* b = bulletScript.get()) b->DestroyMe(false);
}

}  // namespace shmup
