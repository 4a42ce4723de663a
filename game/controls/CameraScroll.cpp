// The drift camera: a clamped offset from the pointer, limited in length, eased towards.
#include "game/controls/CameraScroll.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace shmup {

namespace {
constexpr float kMaxDrift = 0.1f;
}

void CameraScroll::describe(engine::Describe<CameraScroll>& d) {
  d.field("ReverseInputAxis", &CameraScroll::ReverseInputAxis)
      .field("PositionLerp", &CameraScroll::PositionLerp)
      .field("scrollOffset", &CameraScroll::scrollOffset)
      .field("cameraOrigin", &CameraScroll::cameraOrigin);
}

// The drift is measured from this world position, so it has to be stored before the first onFrame,
// which pulls the camera towards cameraOrigin plus the offset.
void CameraScroll::onCreate() { cameraOrigin = node().position(); }

void CameraScroll::onFrame() {
  engine::Input& in = engine::Input::current();
  float s = ReverseInputAxis ? -1.f : 1.f;
  scrollOffset.x =
      std::clamp(scrollOffset.x + s * in.getAxis(engine::InputAxis::MouseX) * 0.01f, -1.f, 1.f);
  scrollOffset.z =
      std::clamp(scrollOffset.z + s * in.getAxis(engine::InputAxis::MouseY) * 0.01f, -1.f, 1.f);
  // Scaling the whole vector shortens the drift but keeps its direction: (0.3, 0, 0.4) has length
  // 0.5, is multiplied by 0.2 and becomes (0.06, 0, 0.08). A zero offset skips the division.
  float len = glm::length(scrollOffset);
  if (len > kMaxDrift) scrollOffset *= kMaxDrift / len;
  // Capped at 1 so that a long frame lands on the goal instead of overshooting it.
  float t = std::clamp(engine::Time::deltaTime() * PositionLerp, 0.f, 1.f);
  node().setPosition(glm::mix(node().position(), cameraOrigin + scrollOffset, t));
}

}  // namespace shmup
