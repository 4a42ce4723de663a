/// Rotation: spins an object about its own up axis, or swings it between two world yaws,
/// easing into each end. Parts marked to stay on the map turn back to their first rotation at
/// every restart in place.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"
#include "game/play/StagePiece.h"

namespace shmup {

class Rotation : public engine::Behaviour, public StagePiece {
  ENGINE_COMPONENT(Rotation, engine::Behaviour)
 public:
  float rotationSpeed = 0;
  bool randomStartRotationAngle = false;
  engine::vec3 startRotation{0};
  bool rotationLimit = false;
  float maxAngle = 0;
  engine::vec3 maxTargetRotation{0};
  float minAngle = 0;
  engine::vec3 minTargetRotation{0};
  bool rotateTowardMaxAngle = false;
  float approximation = 0.5f;
  engine::quat originalRotation{1, 0, 0, 0};

  void onStart() override;
  void onFrame() override;
  void ResetMe();
  void RestartPiece() override { ResetMe(); }
};

}  // namespace shmup
