// The camera shake: a decaying offset of the main camera's local position, taken off again
// before the next one is laid on, so the camera ends where it started.
#include "game/rendering/CameraShake.h"

#include "engine/core/Node.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

#include <cmath>

namespace shmup {

void CameraShake::describe(engine::Describe<CameraShake>& d) {
  d.field("amplitude", &CameraShake::amplitude)
      .field("duration", &CameraShake::duration)
      .field("frequency", &CameraShake::frequency)
      .call("Shake", &CameraShake::Shake);
}

void CameraShake::Shake() {
  settle();
  engine::Camera* camera = engine::Camera::mainCamera();
  if (!camera || duration <= 0) return;
  camera_ = &camera->node();
  left_ = duration;
}

void CameraShake::settle() {
  if (engine::Node* c = camera_.get()) c->setLocalPosition(c->localPosition() - offset_);
  offset_ = engine::vec3(0);
}

void CameraShake::onLateFrame() {
  if (left_ <= 0) return;
  settle();
  left_ -= engine::Time::deltaTime();
  engine::Node* c = camera_.get();
  if (!c || left_ <= 0) {
    left_ = 0;
    return;
  }
  // two waves a little apart in pitch, so the shake does not read as a straight swing
  const float strength = amplitude * left_ / duration;
  const float t = static_cast<float>(engine::Time::time()) * frequency * 6.2831853f;
  offset_ = strength * engine::vec3(std::sin(t), 0, std::sin(t * 1.31f + 1.7f));
  c->setLocalPosition(c->localPosition() + offset_);
}

void CameraShake::onDisable() {
  settle();
  left_ = 0;
}

}  // namespace shmup
