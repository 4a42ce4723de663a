// Bodies: their descriptions, forces and impulses, and registration with the world.
#include "engine/physics/Body.h"

#include "engine/physics/Body2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeOf.h"

#include <fmt/format.h>

namespace engine {

template <class V>
void BodyOf<V>::addForce(V force) {
  if (!isKinematic) force_ += force;
}

template <class V>
void BodyOf<V>::addImpulse(V impulse) {
  // a zero or negative mass would turn an impulse into infinities
  if (!isKinematic && mass > 0) velocity += impulse / mass;
}

template <class V>
std::string BodyOf<V>::contentError() const {
  if (!(mass > 0)) return fmt::format("mass: expected more than 0, got {}", mass);
  if (!(drag >= 0) || !(angularDrag >= 0)) return "drag: expected 0 or more";
  return {};
}

template <class V>
void BodyOf<V>::onEnable() {
  PhysicsWorld& p = world().template system<PhysicsWorld>();
  p.add(*this);
}

template <class V>
void BodyOf<V>::onDisable() {
  if (PhysicsWorld* p = world().template findSystem<PhysicsWorld>()) p->remove(*this);
}

template class BodyOf<vec3>;
template class BodyOf<vec2>;

void Body::describe(Describe<Body>& d) { describeFields(d); }

void Body2D::describe(Describe<Body2D>& d) { describeFields(d); }

}  // namespace engine
