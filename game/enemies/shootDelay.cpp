// Fire while held, at a fixed rate.
#include "game/enemies/shootDelay.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"

namespace shmup {

// Polls the button each frame and, once the clock has passed nextFire, clones the projectile at
// this node's position and rotation.
void shootDelay::describe(engine::Describe<shootDelay>& d) {
  d.field("projectile", &shootDelay::projectile)
      .field("fireRate", &shootDelay::fireRate)
      .field("nextFire", &shootDelay::nextFire);
}

void shootDelay::onFrame() {
  const double now = engine::Time::time();
  if (!engine::Input::current().getButton("Fire1") || now <= nextFire) return;
  // fireRate is an interval, not a frequency: at 0.5, a shot at 10.0 blocks the next until the
  // clock is past 10.5.
  nextFire = static_cast<float>(now + fireRate);
  if (engine::SceneObject* p = projectile.get())
    world().clone(*p, node().position(), node().rotation());
}

}  // namespace shmup
