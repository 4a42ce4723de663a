/// Blast: what an explosion does beyond its particles, put on an explosion's template beside
/// them: when the explosion starts it shakes the camera (CameraShake::Strike), flashes the
/// screen (ScreenFlash) and may slow the clock for a moment of real time, the clock easing
/// back to full speed over the moment's last third. Each is off at its zero (a shake or flash
/// of 0, a time scale of 1). Sizes are the template's: a scout's blast shakes nothing, the
/// boss's last one everything. A pause or a restart that sets the clock meanwhile wins: the
/// blast stops slowing it and leaves the clock as they set it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace shmup {

class Blast : public engine::Behaviour {
  ENGINE_COMPONENT(Blast, engine::Behaviour)
 public:
  float shake = 0;                       // world units at the start
  float shakeDuration = 0.5f;            // seconds
  engine::Color flashColor{1, 1, 1, 0};  // its alpha the flash's strength
  float flashDuration = 0.25f;           // real seconds
  float slowTimeScale = 1;               // the clock's speed while slowed (0.05 .. 1)
  float slowSeconds = 0;                 // real seconds of slowing

  /// Whether the blast is slowing the clock now.
  bool slowing() const { return slowLeft_ > 0; }

  void onStart() override;
  void onFrame() override;
  void onDisable() override;

 private:
  void letClockGo();
  float slowLeft_ = 0;
  float setScale_ = 1;  // the time scale this blast last set
};

}  // namespace shmup
