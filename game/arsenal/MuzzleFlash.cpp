// The muzzle flash: a volley is seen as a change of the arsenal's next allowed shot time.
#include "game/arsenal/MuzzleFlash.h"

#include "engine/reflect/TypeOf.h"
#include "engine/render/ParticleSystem.h"
#include "game/arsenal/Arsenal.h"

namespace shmup {

void MuzzleFlash::describe(engine::Describe<MuzzleFlash>& d) {
  d.field("arsenal", &MuzzleFlash::arsenal)
      .field("flash", &MuzzleFlash::flash)
      .field("lastVolley", &MuzzleFlash::lastVolley);
}

void MuzzleFlash::onStart() {
  if (!flash) flash = getComponent<engine::ParticleSystem>();
  if (!arsenal) arsenal = getComponentInParent<Arsenal>();
  if (Arsenal* a = arsenal.get()) lastVolley = a->nextFire;
}

void MuzzleFlash::onLateFrame() {
  Arsenal* a = arsenal.get();
  engine::ParticleSystem* p = flash.get();
  if (!a || !p || a->nextFire == lastVolley) return;
  lastVolley = a->nextFire;
  p->Play();
}

}  // namespace shmup
