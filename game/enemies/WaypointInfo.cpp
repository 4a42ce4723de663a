// A waypoint's leg settings, for scene files and the inspector.
#include "game/enemies/WaypointInfo.h"

#include "engine/reflect/TypeOf.h"

namespace shmup {

void WaypointInfo::describe(engine::Describe<WaypointInfo>& d) {
  d.field("moveSpeed", &WaypointInfo::moveSpeed)
      .field("pause", &WaypointInfo::pause)
      .field("rotateToward", &WaypointInfo::rotateToward)
      .field("rotateSpeed", &WaypointInfo::rotateSpeed)
      .field("waitRotationEndBeforeMove", &WaypointInfo::waitRotationEndBeforeMove);
}

}  // namespace shmup
