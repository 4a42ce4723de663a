/// MouseLook2: turns its object by pointer movement ("Mouse X", "Mouse Y") about the up axis,
/// the left axis or both, within angle limits, from the rotation it had at start-up.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

#include <cstdint>

namespace shmup {

enum class RotationAxes : int32_t { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
inline engine::EnumDesc describeEnum(RotationAxes*) {
  return {{"MouseXAndY", 0}, {"MouseX", 1}, {"MouseY", 2}};
}

class MouseLook2 : public engine::Behaviour {
  ENGINE_COMPONENT(MouseLook2, engine::Behaviour)
 public:
  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivityX = 15;
  float sensitivityY = 15;
  float minimumX = -360;
  float maximumX = 360;
  float minimumY = -60;
  float maximumY = 60;
  float rotationX = 0;
  float rotationY = 0;
  engine::quat originalRotation{1, 0, 0, 0};

  void onStart() override;
  void onFrame() override;
};

}  // namespace shmup
