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

namespace {
/// The heading of a direction about the vertical, in degrees (0 along +z, 90 along +x).
float headingOf(engine::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
}  // namespace

void Turret::onFrame() {
  engine::Node* t = target.get();
  engine::Node* y = yaw.get();
  if (!t || !y || pitch.empty()) return;
  const float dt = engine::Time::deltaTime();
  if (enableYaw) aimYaw(*y, t->position(), dt);
  engine::Node* first = pitch.front().get();
  if (enablePitch && first) {
    const engine::quat look = engine::lookRotation(t->position() - first->position());
    const float goal = engine::quatToEuler(look).x;
    const engine::vec3 e = first->localEulerAngles();
    const float x = engine::smoothDampAngle(e.x, goal, pitchVelocity, dampSpeed, pitchSpeed, dt);
    for (auto& part : pitch)
      if (part) part->setLocalEulerAngles({x, e.y, e.z});
  }
}

void Turret::aimYaw(engine::Node& y, engine::vec3 targetPosition, float dt) {
  // The yaw part turns about its own z axis from the pose it was placed in (the stage's turrets
  // stand it at x -90, where Euler angles read back are gimbal-locked), so its turn is taken
  // from the rotation itself and written as one. The damping runs on the world heading the
  // turret last aimed at, so a platform turning under it does not drag its aim along.
  const engine::Node* parent = y.parent();
  const float parentHeading = parent ? headingOf(parent->forward()) : 0.f;
  if (restFor_.get() != &y) {
    restFor_ = &y;
    const engine::vec3 e = y.localEulerAngles();
    yawRest_ = engine::eulerToQuat({e.x, e.y, 0});
    const engine::quat twist = glm::conjugate(yawRest_) * y.localRotation();
    aimHeading_ = glm::degrees(2 * std::atan2(twist.z, twist.w)) + parentHeading;
  }
  const engine::vec3 to = targetPosition - y.position();
  if (std::abs(to.x) < 1e-6f && std::abs(to.z) < 1e-6f) return;  // straight above or below
  aimHeading_ =
      engine::smoothDampAngle(aimHeading_, headingOf(to), yawVelocity, dampSpeed, yawSpeed, dt);
  y.setLocalRotation(yawRest_ * engine::angleAxis(aimHeading_ - parentHeading, engine::kForward));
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
