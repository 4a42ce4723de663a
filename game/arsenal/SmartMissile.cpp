// The homing missile's search, range test and guidance, in 3D and in the x-y plane.
#include "game/arsenal/SmartMissile.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "game/arsenal/SmartMissile2D.h"
#include "game/arsenal/SmartMissile3D.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace shmup {

// Finds a tagged target with a physics overlap query, filters it by distance and view cone, and
// bends the body's velocity towards it. The 3D and 2D classes share firstQualifying, inRange and
// steer, and differ in the query and in dropping z. m_targetDistance links the steps:
// isWithinRange reads it as the distance limit, and firstQualifying overwrites it with the
// distance of the match.
void SmartMissile::describe(engine::Describe<SmartMissile>&) {}

template <class BodyT, class VecT>
engine::Node* SmartMissileOf<BodyT, VecT>::firstQualifying(
    const std::vector<engine::Volume*>& found) {
  // Takes the first match in the order the query returned, which need not be the nearest. Once one
  // is found, m_targetDistance is its distance, and isWithinRange tests against that until the
  // field is set again.
  for (engine::Volume* v : found) {
    if (!v || !v->object().compareTag(m_targetTag)) continue;
    engine::vec3 p = v->object().node().position();
    if (!isWithinRange(p)) continue;
    engine::vec3 here = node().position();
    if constexpr (std::is_same_v<VecT, engine::vec2>)
      m_targetDistance = glm::distance(engine::vec2(p), engine::vec2(here));
    else
      m_targetDistance = glm::distance(p, here);
    return &v->object().node();
  }
  return nullptr;
}

namespace {
// strictly closer than `limit` and strictly inside the cone of `fullAngle` degrees
template <class V>
bool inRange(V from, V forward, V to, float limit, int32_t fullAngle) {
  V d = to - from;
  float dist = glm::length(d);
  // Written as a negation so that a NaN distance is rejected too.
  if (!(dist < limit)) return false;
  float f = glm::length(forward);
  // No angle exists when the point coincides with the missile or forward has no length, so any
  // cone of 2 degrees or more accepts it. The halving is in integers: 45 gives 22.
  if (dist == 0 || f == 0) return 0.f < static_cast<float>(fullAngle / 2);
  // Rounding can push the cosine just past 1, where acos would return NaN.
  float cosA = glm::clamp(glm::dot(d, forward) / (dist * f), -1.f, 1.f);
  return glm::degrees(std::acos(cosA)) < static_cast<float>(fullAngle / 2);
}

// the velocity bent towards `direction`, kept at its old speed
template <class V>
V steer(V velocity, V push) {
  // Caps the speed rather than fixing it. A velocity of (10, 2) after a sideways push is scaled
  // back to length 10, while a push against the flight that leaves 7 stays at 7. A body at rest
  // stays at rest.
  float speed = glm::length(velocity);
  V v = velocity + push;
  float len = glm::length(v);
  return len > speed && len > 0 ? v * (speed / len) : v;
}
}  // namespace

void SmartMissile3D::describe(engine::Describe<SmartMissile3D>& d) { describeFields(d); }

engine::Node* SmartMissile3D::findNewTarget() {
  found_.clear();
  world().system<engine::PhysicsWorld>().overlapSphere(node().position(), m_searchRange, -1,
                                                       found_);
  return firstQualifying(found_);
}

bool SmartMissile3D::isWithinRange(engine::vec3 coordinates) {
  return inRange(node().position(), node().forward(), coordinates, m_targetDistance, m_searchAngle);
}

void SmartMissile3D::goToTarget() {
  engine::Node* t = m_target.get();
  engine::Body* body = m_body.get();
  if (!t || !body) return;
  engine::vec3 to = t->position() + m_targetOffset - node().position();
  float len = glm::length(to);
  // Exactly on the aim point there is no direction, and the division below would be by zero.
  if (len == 0) return;
  // The curve is read at 0 on the edge of the search range and at 1 on the target. With a range of
  // 20 and a distance of 5 it is read at 0.75.
  m_direction = to / len * m_distanceInfluence.evaluate(1 - len / m_searchRange);
  body->velocity = steer(body->velocity, m_direction * m_guidanceIntensity);
  // faces along its flight: the point one velocity ahead of itself, wherever it is
  if (glm::dot(body->velocity, body->velocity) > 0)
    node().lookAt(node().position() + body->velocity);
}

void SmartMissile2D::describe(engine::Describe<SmartMissile2D>& d) { describeFields(d); }

engine::Node* SmartMissile2D::findNewTarget() {
  found_.clear();
  world().system<engine::PhysicsWorld>().overlapCircle2D(engine::vec2(node().position()),
                                                         m_searchRange, -1, found_);
  return firstQualifying(found_);
}

bool SmartMissile2D::isWithinRange(engine::vec3 coordinates) {
  // Forward loses its z here. If it points straight along z its length becomes 0, and inRange then
  // skips the angle test.
  return inRange(engine::vec2(node().position()), engine::vec2(node().forward()),
                 engine::vec2(coordinates), m_targetDistance, m_searchAngle);
}

void SmartMissile2D::goToTarget() {
  engine::Node* t = m_target.get();
  engine::Body2D* body = m_body.get();
  if (!t || !body) return;
  engine::vec2 to = engine::vec2(t->position()) + m_targetOffset - engine::vec2(node().position());
  float len = glm::length(to);
  if (len == 0) return;
  m_direction = to / len * m_distanceInfluence.evaluate(1 - len / m_searchRange);
  body->velocity = steer(body->velocity, m_direction * m_guidanceIntensity);
  // A zero velocity gives no point to look at, so the rotation is kept. The added z of 0 keeps the
  // facing in the plane.
  if (glm::dot(body->velocity, body->velocity) > 0)
    node().lookAt(node().position() + engine::vec3(body->velocity.x, body->velocity.y, 0));
}

// The template's firstQualifying is defined in this source file, so each body and vector pair in
// use needs its instantiation here to link.
template class SmartMissileOf<engine::Body, engine::vec3>;
template class SmartMissileOf<engine::Body2D, engine::vec2>;

}  // namespace shmup
