// The canon's launch, for a 2D or a 3D projectile body.
#include "game/enemies/Canon.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/physics/Body2D.h"
#include "engine/reflect/TypeOf.h"

namespace shmup {

// Polls the space key each frame and, through Fire, clones the projectile at the canon's own
// position and rotation, then gives the clone a single impulse.
void Canon::describe(engine::Describe<Canon>& d) {
  d.field("m_launchIntensity", &Canon::m_launchIntensity)
      .field("m_projectile", &Canon::m_projectile)
      .call("Fire", &Canon::Fire);
}

void Canon::onFrame() {
  if (engine::Input::current().getKeyDown("space")) Fire();
}

void Canon::Fire() {
  engine::SceneObject* p = m_projectile.get();
  if (!p) return;
  engine::SceneObject& copy = world().clone(*p, node().position(), node().rotation());
  const engine::vec3 push = copy.node().forward() * m_launchIntensity;
  // The 2D body is tried first and takes only x and y of the push; a clone with neither body gets
  // no impulse.
  if (auto* body2D = copy.getComponent<engine::Body2D>())
    body2D->addImpulse(engine::vec2(push));
  else if (auto* body = copy.getComponent<engine::Body>())
    body->addImpulse(push);
}

}  // namespace shmup
