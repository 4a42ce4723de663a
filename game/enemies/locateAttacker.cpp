// Particles converging from the attacker's distance.
#include "game/enemies/locateAttacker.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/ParticleSystem.h"

#include <glm/geometric.hpp>

namespace shmup {

// Points an effect at the attacker and sizes it by the distance. onEnable finds the particle node
// two levels down, its particle system and the attacker's node; onFrame uses them to turn this
// object and to set the emission radius and speed.
void locateAttacker::describe(engine::Describe<locateAttacker>& d) {
  d.field("attacker", &locateAttacker::attacker)
      .field("ps", &locateAttacker::ps)
      .property(
          "main", [](locateAttacker& l) { return l.ps ? l.ps->main : engine::ParticleMain{}; },
          [](locateAttacker& l, const engine::ParticleMain& m) {
            // Without a particle system the write is dropped, just as the getter returns default
            // settings.
            if (l.ps) l.ps->main = m;
          })
      .property(
          "shape", [](locateAttacker& l) { return l.ps ? l.ps->shape : engine::ParticleShape{}; },
          [](locateAttacker& l, const engine::ParticleShape& s) {
            if (l.ps) l.ps->shape = s;
          })
      .field("master", &locateAttacker::master)
      .field("attackerpos", &locateAttacker::attackerpos)
      .field("dist", &locateAttacker::dist);
}

void locateAttacker::onEnable() {
  engine::Node& n = node();
  if (n.childCount() == 0 || n.child(0)->childCount() == 0) return;
  master = n.child(0)->child(0);
  master->setLocalEulerAngles({0, -90, 0});
  ps = master->object().getComponent<engine::ParticleSystem>();
  // The attacker is read only here, so a new one takes effect when the component is next enabled.
  if (attacker) attackerpos = &attacker->node();
}

void locateAttacker::onFrame() {
  if (!attackerpos || !master) return;
  node().lookAt(*attackerpos);
  dist = glm::distance(attackerpos->position(), master->position());
  if (engine::ParticleSystem* p = ps.get()) {
    p->shape.radius = dist;
    const float lifetime = p->main.startLifetimeMultiplier;
    // Negative speed sends particles inward. At distance 10 with lifetime 2 it is -0.5 - 5 = -5.5,
    // enough to travel 11 and just pass the centre. The zero check avoids dividing by an unset
    // lifetime.
    p->main.startSpeedMultiplier = -0.05f * dist - (lifetime != 0 ? dist / lifetime : 0.f);
  }
}

}  // namespace shmup
