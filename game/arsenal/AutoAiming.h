/// AutoAiming: turns its object towards the player's ship after all frame updates, smoothly
/// or at once, optionally clamping the wanted angles into windows of [0, 360) degrees.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Type.h"

namespace shmup {

class AutoAiming : public engine::Behaviour {
  ENGINE_COMPONENT(AutoAiming, engine::Behaviour)
 public:
  engine::Ref<engine::Node> target;
  float rotationSpeed = 2;
  bool smooth = true;
  bool rotationLimit = false;
  float minX = 0, maxX = 0;
  float minY = 0, maxY = 0;
  float minZ = 0, maxZ = 0;

  void onStart() override;
  void onLateFrame() override;
};

}  // namespace shmup
