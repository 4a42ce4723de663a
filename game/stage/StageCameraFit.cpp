// A stage camera whose field of view opens up on tall screens so the play area keeps its width.
#include "game/stage/StageCameraFit.h"

#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace shmup {

void StageCameraFit::describe(engine::Describe<StageCameraFit>& d) {
  d.field("fieldOfView", &StageCameraFit::fieldOfView)
      .field("referenceAspect", &StageCameraFit::referenceAspect);
}

std::string StageCameraFit::contentError() const {
  if (!(fieldOfView > 0 && fieldOfView < 180))
    return "fieldOfView must lie between 0 and 180 degrees";
  if (!(referenceAspect > 0)) return "referenceAspect must be above 0";
  return {};
}

float StageCameraFit::FieldOfViewFor(float aspect) const {
  if (!(aspect > 0) || aspect >= referenceAspect) return fieldOfView;
  // the same horizontal half-angle as on the reference screen
  const float half = std::tan(glm::radians(fieldOfView) * 0.5f) * referenceAspect / aspect;
  return std::min(glm::degrees(2 * std::atan(half)), 170.f);
}

void StageCameraFit::fit() {
  if (auto* camera = object().getComponent<engine::Camera>())
    camera->fieldOfView = FieldOfViewFor(camera->aspect());
}

void StageCameraFit::onStart() { fit(); }
void StageCameraFit::onLateFrame() { fit(); }

}  // namespace shmup
