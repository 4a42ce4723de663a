/// FollowWaypoints: moves its object along a route of waypoint objects, leg by leg with each
/// waypoint's speed, wait and turning, and turns the camera pivot with it. At the end of the
/// route it stops, starts over, or travels back. The stage's own follower carries the stage.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Codec.h"
#include "game/play/StagePiece.h"

#include <cstdint>
#include <vector>

namespace shmup {

class WaypointInfo;

enum class cycle : int32_t { Once = 0, pingPong = 1, restartFromZero = 2 };
inline engine::EnumDesc describeEnum(cycle*) {
  return {{"Once", 0}, {"pingPong", 1}, {"restartFromZero", 2}};
}

class FollowWaypoints : public engine::Behaviour, public StagePiece {
  ENGINE_COMPONENT(FollowWaypoints, engine::Behaviour)
 public:
  engine::Ref<engine::Node> cameraPivot;
  std::vector<engine::Ref<WaypointInfo>> waypoints;
  cycle cycle_selected = cycle::Once;
  bool ignoreRotation = false;
  engine::Color GizmoLineColor{1, 1, 1, 1};
  int32_t nextWaypoint = 0;
  bool backward = false;
  bool stop = false;
  bool pause = false;
  bool canMove = false;

  void onStart() override;
  void onFrame() override;
  /// Back to the first waypoint and off again.
  void Reset();
  void RestartPiece() override { Reset(); }
  /// The next target, with the cycle rule at the ends and the wait at the waypoint reached.
  void GoToNextWaypoint();
  void PauseEnd();

  std::string contentError() const;
};

/// `forward` turned towards `direction` by at most `maxRadians`, keeping its length.
engine::vec3 turnTowards(engine::vec3 forward, engine::vec3 direction, float maxRadians);

}  // namespace shmup
