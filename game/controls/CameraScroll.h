/// CameraScroll: lets a camera drift a little (at most 0.1 units) around the place it was
/// created at, following pointer movement, and eases it towards the drifted place.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace shmup {

class CameraScroll : public engine::Behaviour {
  ENGINE_COMPONENT(CameraScroll, engine::Behaviour)
 public:
  bool ReverseInputAxis = false;
  float PositionLerp = 1;
  engine::vec3 scrollOffset{0};
  engine::vec3 cameraOrigin{0};

  void onCreate() override;
  void onFrame() override;
};

}  // namespace shmup
