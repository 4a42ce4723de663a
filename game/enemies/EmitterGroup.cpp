// A group of guns configured and armed together.
#include "game/enemies/EmitterGroup.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "game/enemies/Emitter.h"

namespace shmup {

// Copies one set of firing settings onto the Emitter of each direct child and remembers those guns
// so they can be driven together. onStart runs SetupEmitters, which has to come before Shot or
// ResetMe because both walk the list it builds. After that each gun fires on its own frame
// updates.
void EmitterGroup::describe(engine::Describe<EmitterGroup>& d) {
  d.field("becomeActiveWhenOnScreen", &EmitterGroup::becomeActiveWhenOnScreen)
      .field("playerEmitter", &EmitterGroup::playerEmitter)
      .field("bullet", &EmitterGroup::bullet)
      .field("shotWhiffFx", &EmitterGroup::shotWhiffFx)
      .field("blastLeght", &EmitterGroup::blastLeght)
      .field("blastFrequency", &EmitterGroup::blastFrequency)
      .field("pauseBetweenBlasts", &EmitterGroup::pauseBetweenBlasts)
      .field("blastOngoing", &EmitterGroup::blastOngoing)
      .field("canShot", &EmitterGroup::canShot)
      .field("blastOnlyOnce", &EmitterGroup::blastOnlyOnce)
      .field("myEmitters", &EmitterGroup::myEmitters)
      .field("emitters", &EmitterGroup::emitters)
      .field("shotDispersion", &EmitterGroup::shotDispersion)
      .field("shotDispersionAngle", &EmitterGroup::shotDispersionAngle)
      .call("SetupEmitters", &EmitterGroup::SetupEmitters)
      .call("Shot", &EmitterGroup::Shot)
      .call("ResetMe", &EmitterGroup::ResetMe);
}

void EmitterGroup::onStart() { SetupEmitters(); }

void EmitterGroup::SetupEmitters() {
  emitters = node().childCount();
  // Rebuilt from empty on each call, with one slot per child; a child without a gun leaves its
  // slot empty, and the loops below skip it.
  myEmitters.assign(static_cast<size_t>(emitters), {});
  for (int i = 0; i < emitters; ++i) {
    Emitter* gun = node().child(i)->object().getComponent<Emitter>();
    if (!gun) {
      // a child without a gun is content the group cannot configure: say which
      engine::log::error("EmitterGroup: {} has no Emitter", node().child(i)->object().path());
      continue;
    }
    myEmitters[static_cast<size_t>(i)] = gun;
    gun->becomeActiveWhenOnScreen = becomeActiveWhenOnScreen;
    gun->playerEmitter = playerEmitter;
    gun->bullet = bullet;
    gun->shotWhiffFx = shotWhiffFx;
    gun->blastLeght = blastLeght;
    gun->pauseBetweenBlasts = pauseBetweenBlasts;
    gun->blastOngoing = blastOngoing;
    gun->canShot = canShot;
    gun->blastOnlyOnce = blastOnlyOnce;
    gun->shotDispersion = shotDispersion;
    gun->shotDispersionAngle = shotDispersionAngle;
  }
}

void EmitterGroup::Shot() {
  // Only arms the guns; the shots follow from each gun's own ShotBlast, once its pause is over.
  for (auto& ref : myEmitters)
    if (Emitter* gun = ref.get()) gun->canShot = true;
}

void EmitterGroup::ResetMe() {
  for (auto& ref : myEmitters) {
    Emitter* gun = ref.get();
    if (!gun) continue;
    // Cleared so that BlastReset takes the branch that zeroes the counters instead of switching
    // the object off again. It is set back afterwards so the gun stops after one blast.
    gun->blastOnlyOnce = false;
    gun->object().setActive(true);
    // Also starts a fresh pause, so the new blast opens only after pauseBetweenBlasts.
    gun->BlastReset();
    gun->blastOnlyOnce = true;
  }
}

}  // namespace shmup
