// Turret aiming: heading and elevation towards the target, damped, capped in speed.
#include "game/enemies/Turret.h"

#include "engine/core/Node.h"
#include "engine/math/Interpolation.h"
#include "engine/math/Math.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"

#include <cmath>

namespace shmup {

// Aims a mount at its target each frame in two independent steps, yaw first and then pitch. Each
// step takes the direction to the target, extracts one angle and damps a local angle towards it,
// with the velocity fields carrying the motion from frame to frame. onCreate can find the moving
// nodes from the hierarchy; without a target, a yaw node and pitch parts, onFrame does nothing.
void Turret::describe(engine::Describe<Turret>& d) {
  d.field("target", &Turret::target)
      .field("pivot", &Turret::pivot)
      .field("yaw", &Turret::yaw)
      .field("pitch", &Turret::pitch)
      .field("enablePitch", &Turret::enablePitch)
      .field("enableYaw", &Turret::enableYaw)
      .field("yawSpeed", &Turret::yawSpeed)
      .field("pitchSpeed", &Turret::pitchSpeed)
      .field("dampSpeed", &Turret::dampSpeed)
      .field("yawVelocity", &Turret::yawVelocity)
      .field("pitchVelocity", &Turret::pitchVelocity);
}

void Turret::onCreate() {
  // Any reference set by the scene turns the automatic wiring off entirely.
  if (pivot || yaw || !pitch.empty()) return;
  engine::Node& n = node();
  if (n.childCount() != 1) return;
  pivot = n.child(0);
  if (pivot->childCount() != 1) return;
  yaw = pivot->child(0);
  // Expects node, pivot, yaw and then the pitch parts, with every child of yaw becoming one.
  for (int i = 0; i < yaw->childCount(); ++i) pitch.emplace_back(yaw->child(i));
}

void Turret::onFrame() {
  engine::Node* t = target.get();
  engine::Node* y = yaw.get();
  if (!t || !y || pitch.empty()) return;
  const float dt = engine::Time::deltaTime();
  if (enableYaw) {
    const engine::quat look = engine::lookRotation(t->position() - y->position());
    const float heading = engine::quatToEuler(look).y;
    const engine::vec3 e = y->localEulerAngles();
    // The heading drives local z, while x and y keep their current values.
    const float z = engine::smoothDampAngle(e.z, heading, yawVelocity, dampSpeed, yawSpeed, dt);
    y->setLocalEulerAngles({e.x, e.y, z});
  }
  engine::Node* first = pitch.front().get();
  if (enablePitch && first) {
    const engine::quat look = engine::lookRotation(t->position() - first->position());
    const float goal = engine::quatToEuler(look).x;
    const engine::vec3 e = first->localEulerAngles();
    const float x = engine::smoothDampAngle(e.x, goal, pitchVelocity, dampSpeed, pitchSpeed, dt);
    // The first part is the reference: the others copy its new x and its y and z, so they all move
    // as one.
    for (auto& part : pitch)
      if (part) part->setLocalEulerAngles({x, e.y, e.z});
  }
}

// Tests whether A, given in 0 to 360, lies within D degrees of zero on either side: with D 30, 350
// and 20 pass while 100 and 200 fail.
bool Turret::AngleInRange(float A, float D) {
  if (A > 180 && A < 360 - D) return false;
  if (A < 180 && A > D) return false;
  return true;
}

bool Turret::AngleBetween(float angle, float A, float B) {
  // The second fmod brings negatives into range: -30 becomes 330.
  auto wrap = [](float x) { return std::fmod(std::fmod(x, 360.f) + 360.f, 360.f); };
  angle = wrap(angle);
  A = wrap(A);
  B = wrap(B);
  if (A < B) return A <= angle && angle <= B;
  // Here the range crosses zero: from 330 to 30, 350 passes and 180 fails. Bounds that wrap to the
  // same angle accept every angle.
  return angle >= A || angle <= B;
}

}  // namespace shmup
