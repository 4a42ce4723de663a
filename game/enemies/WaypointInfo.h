/// WaypointInfo: on each waypoint object of a route, the settings of the leg that leaves it
/// (speed, wait on arrival, turning).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Codec.h"

namespace shmup {

class WaypointInfo : public engine::Behaviour {
  ENGINE_COMPONENT(WaypointInfo, engine::Behaviour)
 public:
  float moveSpeed = 0;
  float pause = 0;
  bool rotateToward = false;
  float rotateSpeed = 0;
  bool waitRotationEndBeforeMove = false;
};

}  // namespace shmup
