// The volume components: their descriptions, world shapes and registration with the world.
#include "engine/physics/Body.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleVolume.h"
#include "engine/physics/CircleVolume2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereVolume.h"
#include "engine/reflect/TypeOf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float largest(vec3 s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }
}  // namespace

void Volume::describe(Describe<Volume>& d) {
  d.field("center", &Volume::center).field("trigger", &Volume::trigger);
}

Body* Volume::body() const {
  Body* b = body_.get();
  return b && b->isRunning() ? b : nullptr;
}

Body2D* Volume::body2D() const {
  Body2D* b = body2D_.get();
  return b && b->isRunning() ? b : nullptr;
}

Node& Volume::hitNode() const {
  if (Body* b = body()) return b->node();
  if (Body2D* b = body2D()) return b->node();
  return node();
}

void Volume::onEnable() {
  PhysicsWorld& p = world().system<PhysicsWorld>();
  p.add(*this);
}

void Volume::onDisable() {
  if (PhysicsWorld* p = world().findSystem<PhysicsWorld>()) p->remove(*this);
}

void SphereVolume::describe(Describe<SphereVolume>& d) { d.field("radius", &SphereVolume::radius); }

physics::Shape SphereVolume::worldShape() const {
  const Node& n = node();
  vec3 c = n.transformPoint(center);
  return physics::Shape::sphere(c, std::abs(radius) * largest(n.lossyScale()));
}

std::string SphereVolume::contentError() const {
  if (!(radius >= 0)) return fmt::format("radius: expected 0 or more, got {}", radius);
  return {};
}

void BoxVolume::describe(Describe<BoxVolume>& d) { d.field("size", &BoxVolume::size); }

physics::Shape BoxVolume::worldShape() const {
  const Node& n = node();
  return physics::Shape::box(n.transformPoint(center), glm::abs(size * n.lossyScale()) * 0.5f,
                             n.rotation());
}

std::string BoxVolume::contentError() const {
  if (!(size.x >= 0 && size.y >= 0 && size.z >= 0))
    return fmt::format("size: expected [x, y, z] of 0 or more, got [{}, {}, {}]", size.x, size.y,
                       size.z);
  return {};
}

void CapsuleVolume::describe(Describe<CapsuleVolume>& d) {
  d.field("radius", &CapsuleVolume::radius)
      .field("height", &CapsuleVolume::height)
      .field("direction", &CapsuleVolume::direction);
}

physics::Shape CapsuleVolume::worldShape() const {
  const Node& n = node();
  int axis = std::clamp(direction, 0, 2);
  vec3 s = glm::abs(n.lossyScale());
  float across = 0;
  for (int k = 0; k < 3; ++k)
    if (k != axis) across = std::max(across, s[k]);
  float r = std::abs(radius) * across;
  float half = std::max(0.f, std::abs(height) * s[axis] * 0.5f - r);
  vec3 local(0);
  local[axis] = 1;
  vec3 u = n.rotation() * local;
  vec3 c = n.transformPoint(center);
  return physics::Shape::capsule(c - u * half, c + u * half, r);
}

std::string CapsuleVolume::contentError() const {
  if (!(radius >= 0)) return fmt::format("radius: expected 0 or more, got {}", radius);
  if (!(height >= 0)) return fmt::format("height: expected 0 or more, got {}", height);
  if (direction < 0 || direction > 2)
    return fmt::format("direction: expected 0 (x), 1 (y) or 2 (z), got {}", direction);
  return {};
}

void CircleVolume2D::describe(Describe<CircleVolume2D>& d) {
  d.field("radius", &CircleVolume2D::radius);
}

physics::Shape CircleVolume2D::worldShape() const {
  const Node& n = node();
  vec3 c = n.transformPoint(center);
  vec3 s = n.lossyScale();
  return physics::Shape::sphere({c.x, c.y, 0},
                                std::abs(radius) * std::max(std::abs(s.x), std::abs(s.y)));
}

std::string CircleVolume2D::contentError() const {
  if (!(radius >= 0)) return fmt::format("radius: expected 0 or more, got {}", radius);
  return {};
}

void registerPhysicsTypes() {
  registerType<Volume>();
  registerType<SphereVolume>();
  registerType<BoxVolume>();
  registerType<CapsuleVolume>();
  registerType<CircleVolume2D>();
  registerType<Body>();
  registerType<Body2D>();
}

}  // namespace engine
