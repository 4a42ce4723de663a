/// CameraShake: shakes the scene's main camera for a moment, as a blast worth feeling does.
/// `Shake()` is meant for animation events (a boss's death clip calls it at its blasts); each
/// call starts the shake over at full strength, and the camera is put back where it was.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace shmup {

class CameraShake : public engine::Behaviour {
  ENGINE_COMPONENT(CameraShake, engine::Behaviour)
 public:
  float amplitude = 0.6f;  // world units at the start, fading to none
  float duration = 0.6f;   // seconds
  float frequency = 24;    // shakes a second

  void Shake();

  void onLateFrame() override;
  void onDisable() override;

 private:
  void settle();
  engine::Ref<engine::Node> camera_;
  engine::vec3 offset_{0};  // what the shake added to the camera's local position
  float left_ = 0;          // seconds of shaking to come
};

}  // namespace shmup
