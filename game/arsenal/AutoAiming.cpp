// AutoAiming: facing the player's ship while the stage plays.
#include "game/arsenal/AutoAiming.h"

#include "engine/math/Interpolation.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/play/Stage.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace shmup {

// Turns an object towards the player's ship at the end of each frame. onStart takes the target
// from the stage hub, keeping the configured one if there is no hub, and onLateFrame then turns
// the node while the stage is playing and the target exists.
void AutoAiming::describe(engine::Describe<AutoAiming>& d) {
  d.field("target", &AutoAiming::target)
      .field("rotationSpeed", &AutoAiming::rotationSpeed)
      .field("smooth", &AutoAiming::smooth)
      .field("rotationLimit", &AutoAiming::rotationLimit)
      .field("minX", &AutoAiming::minX)
      .field("maxX", &AutoAiming::maxX)
      .field("minY", &AutoAiming::minY)
      .field("maxY", &AutoAiming::maxY)
      .field("minZ", &AutoAiming::minZ)
      .field("maxZ", &AutoAiming::maxZ);
}

void AutoAiming::onStart() {
  if (StageHub* stage = play::Stage::of(world()).hub()) target = stage->hubPlayer();
}

namespace {
// std::fmod keeps the sign of its input, so negatives need a full turn added: -30 becomes 330, and
// 725 becomes 5.
float normalised(float degrees) {
  float d = std::fmod(degrees, 360.f);
  return d < 0 ? d + 360.f : d;
}
}  // namespace

void AutoAiming::onLateFrame() {
  engine::Node* t = target.get();
  if (!play::Stage::of(world()).playing() || !t) return;
  engine::vec3 to = t->position() - node().position();
  // With both objects at the same point there is no direction to face.
  if (glm::dot(to, to) == 0) return;
  if (!smooth) {
    node().lookAt(t->position());
    return;
  }
  engine::quat wanted = engine::lookRotation(to, engine::kUp);
  if (rotationLimit) {
    engine::vec3 e = engine::quatToEuler(wanted);
    // Each min must not exceed its max, as std::clamp requires, so a window cannot wrap through 0.
    e = {std::clamp(normalised(e.x), minX, maxX), std::clamp(normalised(e.y), minY, maxY),
         std::clamp(normalised(e.z), minZ, maxZ)};
    wanted = engine::eulerToQuat(e);
  }
  float f = std::min(1.f, engine::Time::deltaTime() * rotationSpeed);
  node().setRotation(engine::slerp(node().rotation(), wanted, f));
}

}  // namespace shmup
