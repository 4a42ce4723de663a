/// MouseOrbitController: while the primary pointer button is held, orbits its camera around a
/// target by pointer movement and zooms by the wheel; with the button up it stays where it is.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace shmup {

class MouseOrbitController : public engine::Behaviour {
  ENGINE_COMPONENT(MouseOrbitController, engine::Behaviour)
 public:
  engine::Ref<engine::Node> Target;
  float Distance = 5;
  float XSpeed = 120;
  float YSpeed = 120;
  float YMinLimit = 20;
  float YMaxLimit = 80;
  /// Carried for scenes; the zoom applies them only with `limitDistance`.
  float DistanceMin = 0.5f;
  float DistanceMax = 15;
  float _x = 0;  // heading, degrees
  float _y = 0;  // elevation, degrees
  /// Off by default: holds `Distance` to [`DistanceMin`, `DistanceMax`] as the wheel zooms.
  bool limitDistance = false;

  void onStart() override;
  void onLateFrame() override;
};

}  // namespace shmup
