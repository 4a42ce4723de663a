// Removing a bullet whose model has left every camera's view.
#include "game/arsenal/OutScreenTrigger.h"

#include "engine/reflect/TypeOf.h"

#include "game/arsenal/Bullet.h"

namespace shmup {

void OutScreenTrigger::describe(engine::Describe<OutScreenTrigger>& d) {
  d.field("bulletScript", &OutScreenTrigger::bulletScript);
}

void OutScreenTrigger::onInvisible() {
  if (Bullet* b = bulletScript.get()) b->DestroyMe(false);
}

}  // namespace shmup
