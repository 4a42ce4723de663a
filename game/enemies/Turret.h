/// Turret: a two-axis mount that tracks its target with damped motion, yaw and pitch each
/// eased the short way round and never faster than its speed limit.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

#include <vector>

namespace shmup {

class Turret : public engine::Behaviour {
  ENGINE_COMPONENT(Turret, engine::Behaviour)
 public:
  engine::Ref<engine::Node> target;
  engine::Ref<engine::Node> pivot;
  engine::Ref<engine::Node> yaw;
  std::vector<engine::Ref<engine::Node>> pitch;
  bool enablePitch = true;
  bool enableYaw = true;
  float yawSpeed = 10;
  float pitchSpeed = 10;
  float dampSpeed = 0.1f;
  float yawVelocity = 0;
  float pitchVelocity = 0;

  /// Wires pivot, yaw and pitch from a one-child-deep hierarchy when the scene left them empty.
  void onCreate() override;
  void onFrame() override;

  static bool AngleInRange(float A, float D);
  static bool AngleBetween(float angle, float A, float B);

 private:
  void aimYaw(engine::Node& y, engine::vec3 targetPosition, float dt);
  engine::Ref<engine::Node> restFor_;  // the yaw part whose rest pose yawRest_ is
  engine::quat yawRest_{1, 0, 0, 0};
  float aimHeading_ = 0;  // the world heading last aimed at, degrees
};

}  // namespace shmup
