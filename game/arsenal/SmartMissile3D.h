/// SmartMissile3D: the homing missile on a physics body in space; it searches a sphere and a cone.
#pragma once

#include "game/arsenal/SmartMissile.h"

namespace shmup {

class SmartMissile3D : public SmartMissileOf<engine::Body, engine::vec3> {
  ENGINE_COMPONENT(SmartMissile3D, SmartMissile)
 public:
  engine::Node* findNewTarget() override;
  bool isWithinRange(engine::vec3 coordinates) override;
  void goToTarget() override;
};

}  // namespace shmup
