// The camera shake: a decaying offset of the main camera's local position, taken off again
// before the next one is laid on, so the camera ends where it started.
#include "game/rendering/CameraShake.h"

#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/play/Settings.h"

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
  left_ = 0;
  Strike(amplitude, duration);
}

void CameraShake::Strike(float strength, float seconds) {
  if (!(strength > 0) || !(seconds > 0) || !std::isfinite(strength) || !std::isfinite(seconds))
    return;
  if (settings::reduceMotion()) return;
  // a weaker blast under a stronger shake adds nothing a player would feel
  if (left_ > 0 && strength_ * left_ / length_ >= strength) return;
  engine::Camera* camera = engine::Camera::mainCamera();
  if (!camera) return;
  settle();
  camera_ = &camera->node();
  strength_ = strength;
  length_ = seconds;
  left_ = seconds;
}

CameraShake* CameraShake::ofScene(engine::World& world) {
  if (CameraShake* s = world.findComponent<CameraShake>()) return s;
  engine::Camera* camera = engine::Camera::mainCamera();
  if (!camera) return nullptr;
  return &camera->object().addComponent<CameraShake>();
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
  const float strength = strength_ * left_ / length_;
  const float t = static_cast<float>(engine::Time::time()) * frequency * 6.2831853f;
  offset_ = strength * engine::vec3(std::sin(t), 0, std::sin(t * 1.31f + 1.7f));
  c->setLocalPosition(c->localPosition() + offset_);
}

void CameraShake::onDisable() {
  settle();
  left_ = 0;
}

}  // namespace shmup
