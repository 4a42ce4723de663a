// The on-screen fire area: the first finger on it holds the flag until that finger lifts.
#include "game/stage/TouchFire.h"

#include "engine/reflect/TypeOf.h"
#include "engine/ui/PointerEvent.h"

namespace shmup {

void TouchFire::describe(engine::Describe<TouchFire>& d) {
  d.field("touched", &TouchFire::touched)
      .field("pointerID", &TouchFire::pointerID)
      .field("canFire", &TouchFire::canFire);
}

void TouchFire::onCreate() { touched = false; }

void TouchFire::onPointerDown(const engine::PointerEvent& e) {
  if (touched) return;
  touched = true;
  pointerID = e.pointerId;
  canFire = true;
}

void TouchFire::onPointerUp(const engine::PointerEvent& e) {
  if (e.pointerId != pointerID) return;
  touched = false;
  canFire = false;
}

}  // namespace shmup
