// The pointer look: accumulated, clamped angles composed onto the start-up rotation.
#include "game/controls/MouseLook2.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/reflect/TypeOf.h"
#include "game/controls/ClampAngle.h"

namespace shmup {

namespace {
const engine::vec3 kLeft{-1, 0, 0};
}

void MouseLook2::describe(engine::Describe<MouseLook2>& d) {
  d.field("axes", &MouseLook2::axes)
      .field("sensitivityX", &MouseLook2::sensitivityX)
      .field("sensitivityY", &MouseLook2::sensitivityY)
      .field("minimumX", &MouseLook2::minimumX)
      .field("maximumX", &MouseLook2::maximumX)
      .field("minimumY", &MouseLook2::minimumY)
      .field("maximumY", &MouseLook2::maximumY)
      .field("rotationX", &MouseLook2::rotationX)
      .field("rotationY", &MouseLook2::rotationY)
      .field("originalRotation", &MouseLook2::originalRotation);
}

void MouseLook2::onStart() {
  // physics must not turn what the pointer turns
  if (auto* body = getComponent<engine::Body>()) body->freezeRotation = true;
  // Every frame rebuilds the local rotation from this one, so a turn given to the node elsewhere
  // after start-up is overwritten.
  originalRotation = node().localRotation();
}

void MouseLook2::onFrame() {
  engine::Input& in = engine::Input::current();
  bool turnX = axes != RotationAxes::MouseY;
  bool turnY = axes != RotationAxes::MouseX;
  // rotationX and rotationY hold running totals, so they go onto the start-up rotation; applied to
  // the current one, the whole angle would be added again each frame.
  engine::quat q = originalRotation;
  if (turnX) {
    rotationX += in.getAxis(engine::InputAxis::MouseX) * sensitivityX;
    // The stored angle itself is clamped, so movement past a limit does not pile up and turning
    // back answers at once. With the default limits, 350 plus 20 gives 370, which wraps to 10.
    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    q = q * engine::angleAxis(rotationX, engine::kUp);
  }
  if (turnY) {
    rotationY += in.getAxis(engine::InputAxis::MouseY) * sensitivityY;
    rotationY = ClampAngle(rotationY, minimumY, maximumY);
    // Multiplied after the heading, so the tilt is about the already turned left axis; the other
    // order would roll the view.
    q = q * engine::angleAxis(rotationY, kLeft);
  }
  node().setLocalRotation(q);
}

}  // namespace shmup
