/// ManualLightBehavior: a light flash driven by a curve over a set time, started on request
/// (a blaster's muzzle light).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/reflect/Type.h"

#include <string>

namespace engine {
class Light;
}

namespace shmup {

class ManualLightBehavior : public engine::Behaviour {
  ENGINE_COMPONENT(ManualLightBehavior, engine::Behaviour)
 public:
  engine::Curve LightCurve;
  float GraphScaleX = 0;
  float GraphScaleY = 0;
  bool _isLightAnimationStarted = false;
  float _startTime = 0;
  engine::Ref<engine::Light> _lightSource;

  void onStart() override;
  void onFrame() override;
  void Play();

  std::string contentError() const;
};

}  // namespace shmup
