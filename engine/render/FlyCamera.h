/// FlyCamera: a free camera for looking around a running scene (the inspector's scene view).
/// It marks its Camera as a scene-view camera, and moves and turns when driven by the caller.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace engine {

class FlyCamera : public Behaviour {
  ENGINE_COMPONENT(FlyCamera, Behaviour)
 public:
  float moveSpeed = 10;  // units per second
  float lookSpeed = 90;  // degrees per second at full deflection

  /// move: right, up, forward in -1..1; look: yaw, pitch in -1..1; dt in unscaled seconds, so
  /// it flies while the game is paused.
  void fly(vec3 move, vec2 look, float dt);

 protected:
  void onCreate() override;

 private:
  float yaw_ = 0, pitch_ = 0;
};

}  // namespace engine
