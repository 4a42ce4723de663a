// Bodies: their descriptions, forces and impulses, and registration with the world.
#include "engine/physics/Body.h"

#include "engine/physics/Body2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeOf.h"

#include <fmt/format.h>

namespace engine {

void Body::describe(Describe<Body>& d) {
  d.field("mass", &Body::mass)
      .field("useGravity", &Body::useGravity)
      .field("isKinematic", &Body::isKinematic)
      .field("freezeRotation", &Body::freezeRotation)
      .field("drag", &Body::drag)
      .field("angularDrag", &Body::angularDrag)
      .field("velocity", &Body::velocity)
      .field("angularVelocity", &Body::angularVelocity);
}

void Body::addForce(vec3 force) {
  if (!isKinematic) force_ += force;
}

void Body::addImpulse(vec3 impulse) {
  // a zero or negative mass would turn an impulse into infinities
  if (!isKinematic && mass > 0) velocity += impulse / mass;
}

std::string Body::contentError() const {
  if (!(mass > 0)) return fmt::format("mass: expected more than 0, got {}", mass);
  if (!(drag >= 0) || !(angularDrag >= 0)) return "drag: expected 0 or more";
  return {};
}

void Body::onEnable() {
  PhysicsWorld& p = world().system<PhysicsWorld>();
  p.add(*this);
}

void Body::onDisable() {
  if (PhysicsWorld* p = world().findSystem<PhysicsWorld>()) p->remove(*this);
}

void Body2D::describe(Describe<Body2D>& d) {
  d.field("mass", &Body2D::mass)
      .field("useGravity", &Body2D::useGravity)
      .field("isKinematic", &Body2D::isKinematic)
      .field("freezeRotation", &Body2D::freezeRotation)
      .field("drag", &Body2D::drag)
      .field("angularDrag", &Body2D::angularDrag)
      .field("velocity", &Body2D::velocity)
      .field("angularVelocity", &Body2D::angularVelocity);
}

void Body2D::addForce(vec2 force) {
  if (!isKinematic) force_ += force;
}

void Body2D::addImpulse(vec2 impulse) {
  if (!isKinematic && mass > 0) velocity += impulse / mass;
}

std::string Body2D::contentError() const {
  if (!(mass > 0)) return fmt::format("mass: expected more than 0, got {}", mass);
  if (!(drag >= 0) || !(angularDrag >= 0)) return "drag: expected 0 or more";
  return {};
}

void Body2D::onEnable() {
  PhysicsWorld& p = world().system<PhysicsWorld>();
  p.add(*this);
}

void Body2D::onDisable() {
  if (PhysicsWorld* p = world().findSystem<PhysicsWorld>()) p->remove(*this);
}

}  // namespace engine
