/// TouchFire: an on-screen area that raises a fire flag while one finger rests on it; the
/// player controller reads it as secondary fire in the touch-pad mode.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

#include <cstdint>

namespace shmup {

class TouchFire : public engine::Behaviour {
  ENGINE_COMPONENT(TouchFire, engine::Behaviour)
 public:
  bool touched = false;
  int32_t pointerID = 0;
  bool canFire = false;

  bool CanFire() const { return canFire; }

  void onCreate() override;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
};

}  // namespace shmup
