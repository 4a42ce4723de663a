/// SmartMissile2D: the homing missile on a body in the x-y plane; it searches a circle and a
/// sector.
#pragma once

#include "game/arsenal/SmartMissile.h"

namespace shmup {

class SmartMissile2D : public SmartMissileOf<engine::Body2D, engine::vec2> {
  ENGINE_COMPONENT(SmartMissile2D, SmartMissile)
 public:
  engine::Node* findNewTarget() override;
  bool isWithinRange(engine::vec3 coordinates) override;
  void goToTarget() override;
};

}  // namespace shmup
