/// StageCameraFit: keeps a stage camera's width of view on screens narrower than the layout's
/// own shape (a tall phone), by widening its vertical field of view; the walls of the play area
/// then stay on screen at any aspect, and wider screens keep the field of view as set.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

#include <string>

namespace engine {
class Camera;
}

namespace shmup {

class StageCameraFit : public engine::Behaviour {
  ENGINE_COMPONENT(StageCameraFit, engine::Behaviour)
 public:
  /// The vertical field of view, in degrees, on a screen of `referenceAspect` or wider.
  float fieldOfView = 40;
  /// Width over height of the screen the stage is laid out for (720 x 1280).
  float referenceAspect = 0.5625f;

  /// The vertical field of view that shows the reference's width at this aspect.
  float FieldOfViewFor(float aspect) const;

  void onStart() override;
  void onLateFrame() override;
  std::string contentError() const;

 private:
  void fit();
};

}  // namespace shmup
