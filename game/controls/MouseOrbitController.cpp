// The orbit camera: heading and elevation from the pointer, distance from the wheel, all applied
// after every frame update so that it sees where the target went this frame.
#include "game/controls/MouseOrbitController.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/reflect/TypeOf.h"
#include "game/controls/ClampAngle.h"

#include <algorithm>

namespace shmup {

void MouseOrbitController::describe(engine::Describe<MouseOrbitController>& d) {
  d.field("Target", &MouseOrbitController::Target)
      .field("Distance", &MouseOrbitController::Distance)
      .field("XSpeed", &MouseOrbitController::XSpeed)
      .field("YSpeed", &MouseOrbitController::YSpeed)
      .field("YMinLimit", &MouseOrbitController::YMinLimit)
      .field("YMaxLimit", &MouseOrbitController::YMaxLimit)
      .field("DistanceMin", &MouseOrbitController::DistanceMin)
      .field("DistanceMax", &MouseOrbitController::DistanceMax)
      .field("_x", &MouseOrbitController::_x)
      .field("_y", &MouseOrbitController::_y)
      .field("limitDistance", &MouseOrbitController::limitDistance);
}

// Takes the angles from the placed rotation so that the first drag continues from there. The names
// cross over: _x is the turn about the y axis, _y the one about x.
void MouseOrbitController::onStart() {
  engine::vec3 e = node().eulerAngles();
  _x = e.y;
  _y = e.x;
}

void MouseOrbitController::onLateFrame() {
  engine::Input& in = engine::Input::current();
  // With the button up the wheel is ignored too, and a moving target is not followed until the
  // next press.
  if (!in.getPointerButton(0)) return;
  // Heading speed grows with Distance while elevation speed does not: at the defaults, an axis
  // value of 1 turns 12 degrees sideways but 2.4 up or down.
  _x += in.getAxis(engine::InputAxis::MouseX) * XSpeed * Distance * 0.02f;
  _y -= in.getAxis(engine::InputAxis::MouseY) * YSpeed * 0.02f;
  _y = ClampAngle(_y, YMinLimit, YMaxLimit);
  engine::quat rotation = engine::eulerToQuat({_y, _x, 0});
  Distance += in.getAxis(engine::InputAxis::MouseScrollWheel) * -5.f;
  if (limitDistance) Distance = std::max(DistanceMin, std::min(Distance, DistanceMax));
  // The offset turns with the camera, which keeps the target straight ahead on its local z axis,
  // Distance away.
  engine::vec3 position = Target->position() + rotation * engine::vec3(0, 0, -Distance);
  node().setRotation(rotation);
  node().setPosition(position);
}

}  // namespace shmup
