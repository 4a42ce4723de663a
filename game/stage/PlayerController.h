/// PlayerController: turns the player's input (keys, pointer or touch, device tilt, or the
/// on-screen touch pad) into the ship's velocity and the arsenal's two fire flags, tilts the
/// ship's model with its sideways speed, and pauses the stage from escape or lost touches.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"
#include "game/play/StageModes.h"

#include <cstdint>
#include <string>

namespace engine {
class Body;
}

namespace shmup {

class Arsenal;
class TouchFire;

class PlayerController : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerController, engine::Behaviour)
 public:
  engine::Ref<engine::Node> scrollingParent;
  InputType inputType = InputType::Buttons;
  bool pauseWhenNoTouch = false;
  float speed = 0;
  engine::Ref<engine::Node> avatar;
  float tilt = 0;
  bool pressFire = false;
  static inline const std::string Fire1 = "Fire1";
  bool pressSecondaryFire = false;
  static inline const std::string Fire2 = "Fire2";
  /// Fire1 and Fire2 fire in every input mode, not only on the touch pad: a keyboard, mouse
  /// or tilt player of a finished stage needs the charge shot and the secondary weapon too.
  bool fireButtonsInEveryMode = false;
  engine::Ref<Arsenal> arsenal;
  /// The on-screen stick's parent UI object, shown only in VirtulaButtons mode.
  engine::Ref<engine::SceneObject> touchPad;
  engine::Ref<TouchFire> touchFire;
  engine::Ref<engine::Body> rb;
  engine::quat calibrationQuaternion{1, 0, 0, 0};
  engine::quat startQuaternion{1, 0, 0, 0};
  /// The stage's input switch (one for the stage, not per ship; kept by Stage).
  bool inputOn() const;

  void InputOnOff(bool _inputOn);
  /// Switches the input mode while the stage runs (the start screen's choice): shows the touch
  /// pad only for its own mode and calibrates the tilt from the device's pose of the moment.
  /// A value that names no mode keeps the current one.
  void SetInputType(int32_t type);
  void CalibrateAccelerometer();
  engine::vec3 FixAcceleration(engine::vec3 acceleration) const;
  void CheckPause();

  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;
};

}  // namespace shmup
