// Melee swings: blades take the weapon's damage and side, come out for one swing of the
// default clip and go back when it ends.
#include "game/arsenal/Melee.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/reflect/TypeOf.h"

namespace shmup {

// Polls readyTofire every frame and turns it into one swing: MeeleAttack shows the blades, plays
// the animation and queues Reset, which hides them again. animantionOngoing blocks a new swing
// until Reset has run.
void Melee::describe(engine::Describe<Melee>& d) {
  d.field("myAnimation", &Melee::myAnimation)
      .field("anim_duration", &Melee::anim_duration)
      .field("blades", &Melee::blades)
      .field("animantionOngoing", &Melee::animantionOngoing)
      .call("MeeleAttack", &Melee::MeeleAttack)
      .call("Reset", &Melee::Reset);
}

void Melee::onCreate() {
  destroyMeAtContact = false;
  for (engine::Ref<Weapon>& b : blades)
    if (Weapon* blade = b.get()) {
      blade->object().setActive(false);
      // Copied once, so a later change to this weapon's damage or harm does not reach the blades.
      blade->damage = damage;
      blade->harm = harm;
    }
  myAnimation = getComponent<engine::Animation>();
  engine::AnimationClip* clip = myAnimation ? myAnimation->defaultClip() : nullptr;
  anim_duration = clip ? clip->length : 0.f;
  // Slightly longer than the swing: a 0.5 s clip gives 0.6. Without a clip the duration is 0 and
  // this is 0.1.
  fireRate = anim_duration + 0.1f;
}

void Melee::onFrame() { MeeleAttack(); }

void Melee::MeeleAttack() {
  // A request made during a swing is not cleared and starts the next one after Reset.
  if (!readyTofire || animantionOngoing) return;
  for (engine::Ref<Weapon>& b : blades)
    if (Weapon* blade = b.get()) blade->object().setActive(true);
  if (engine::Animation* a = myAnimation.get()) a->play();
  readyTofire = false;
  animantionOngoing = true;
  invoke("Reset", anim_duration);
}

void Melee::Reset() {
  animantionOngoing = false;
  for (engine::Ref<Weapon>& b : blades)
    if (Weapon* blade = b.get()) blade->object().setActive(false);
}

}  // namespace shmup
