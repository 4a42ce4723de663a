// Spinning and swinging parts, and their reset at a restart in place.
#include "game/enemies/Rotation.h"

#include "engine/math/Interpolation.h"
#include "engine/math/Random.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/play/PermamentElementOnMap.h"
#include "game/play/Stage.h"

#include <algorithm>

namespace shmup {

// Turns the part each frame while the stage is playing, either by a steady spin or, with
// rotationLimit, by easing towards one of two yaws and swapping ends on getting close. onStart
// records the placed rotation and builds both end targets, so it has to run before the first swing
// or ResetMe.
void Rotation::describe(engine::Describe<Rotation>& d) {
  d.field("rotationSpeed", &Rotation::rotationSpeed)
      .field("randomStartRotationAngle", &Rotation::randomStartRotationAngle)
      .field("startRotation", &Rotation::startRotation)
      .field("rotationLimit", &Rotation::rotationLimit)
      .field("maxAngle", &Rotation::maxAngle)
      .field("maxTargetRotation", &Rotation::maxTargetRotation)
      .field("minAngle", &Rotation::minAngle)
      .field("minTargetRotation", &Rotation::minTargetRotation)
      .field("rotateTowardMaxAngle", &Rotation::rotateTowardMaxAngle)
      .field("approximation", &Rotation::approximation)
      .field("originalRotation", &Rotation::originalRotation)
      .call("ResetMe", &Rotation::ResetMe);
}

void Rotation::onStart() {
  if (getComponent<PermamentElementOnMap>())
    if (StageHub* stage = play::Stage::of(world()).hub())
      stage->AddPiece(PieceRole::rotation, *this);
  // Taken before any random start angle is applied, so ResetMe returns to the placed rotation, not
  // the random one.
  originalRotation = node().rotation();
  maxTargetRotation = {0, maxAngle, 0};
  minTargetRotation = {0, minAngle, 0};
  if (randomStartRotationAngle) {
    engine::Random& random = engine::Random::global();
    const float angle =
        rotationLimit ? random.range(minAngle, maxAngle) : static_cast<float>(random.range(0, 360));
    startRotation = {0, angle, 0};
    node().setEulerAngles(startRotation);
  }
}

void Rotation::onFrame() {
  if (!play::Stage::of(world()).playing()) return;
  const float dt = engine::Time::deltaTime();
  engine::Node& n = node();
  if (!rotationLimit) {
    n.rotate(engine::kUp, rotationSpeed * dt, engine::Space::Self);
    return;
  }
  const engine::quat target =
      engine::eulerToQuat(rotateTowardMaxAngle ? maxTargetRotation : minTargetRotation);
  // Each frame covers a share of the angle left: speed 2 and a frame of 0.02 s give 4%, so 2
  // degrees at 50 away but 0.4 at 10. The clamp stops a long frame from overshooting.
  const engine::quat turned =
      engine::slerp(n.rotation(), target, std::clamp(dt * rotationSpeed, 0.f, 1.f));
  n.setRotation(turned);
  // Easing only creeps up on its target, so the swing turns round at this margin, which must be
  // above zero.
  if (engine::angleBetween(turned, target) < approximation)
    rotateTowardMaxAngle = !rotateTowardMaxAngle;
}

// rotateTowardMaxAngle is left alone, so a swinging part carries on towards the end it was heading
// for.
void Rotation::ResetMe() { node().setRotation(originalRotation); }

}  // namespace shmup
