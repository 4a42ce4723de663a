/// Multi-touch gestures that move or turn their object: `PinchMove2` (two fingers) and
/// `PinchMove3` (three, the outer two count) move it along a direction as a pinch opens or
/// closes, `PinchVerticalTranslation` lifts it by a three-finger pinch, `TouchRotate` turns
/// it while one finger touches. Each acts only on frames with exactly its number of fingers.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/reflect/Type.h"

namespace shmup {

/// The distance between the two touches' previous positions minus that between their current
/// ones: positive while the fingers close, negative while they open.
float pinchAmount(const engine::Touch& a, const engine::Touch& b);

class PinchMove2 : public engine::Behaviour {
  ENGINE_COMPONENT(PinchMove2, engine::Behaviour)
 public:
  float sensitivityX = 0;
  float sensitivityY = 0;
  float sensitivityZ = 0;
  engine::Touch touchZero;
  engine::Touch touchOne;

  void onFrame() override;
};

class PinchMove3 : public engine::Behaviour {
  ENGINE_COMPONENT(PinchMove3, engine::Behaviour)
 public:
  float sensitivityX = 0;
  float sensitivityY = 0;
  float sensitivityZ = 0;
  engine::Touch touchZero;
  engine::Touch touchOne;  // the third finger; the middle one is never read

  void onFrame() override;
};

class PinchVerticalTranslation : public engine::Behaviour {
  ENGINE_COMPONENT(PinchVerticalTranslation, engine::Behaviour)
 public:
  static constexpr float kLow = 1.2f;
  static constexpr float kHigh = 8.f;

  float sensitivity = 0.5f;
  engine::Touch touchZero;
  engine::Touch touchOne;
  engine::Touch touchTwo;
  /// Off by default, where each frame of three fingers lifts by the pinch held to [1.2, 8].
  /// On: the pinch moves the height freely and the height itself stays within [1.2, 8].
  bool boundsOnHeight = false;

  void onFrame() override;
};

class TouchRotate : public engine::Behaviour {
  ENGINE_COMPONENT(TouchRotate, engine::Behaviour)
 public:
  float sensitivityX = 0;
  float sensitivityY = 0;
  float sensitivityZ = 0;
  engine::Touch touchZero;
  /// Off by default, where the amount is the finger's previous distance from the screen's
  /// origin, every frame it touches. On: the amount is how far it moved this frame.
  bool useDragDistance = false;

  void onFrame() override;
};

}  // namespace shmup
