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
// Turns volume components into world-space physics shapes and ties them to the physics world. The
// shape functions combine a volume's own fields with its node's position, rotation and scale;
// worldShape() reaches them by a virtual call, placedShape() by a switch on the kind. Enabling a
// volume adds it to PhysicsWorld and disabling it takes it out again. The contentError() methods
// refuse negative sizes, and the describe() methods name the fields that content can set.
float largest(vec3 s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

// the shapes of the volume kinds, shared by their worldShape() and the batch placement
physics::Shape sphereShape(const SphereVolume& v) {
  const Node& n = v.node();
  // most spheres sit on their node's origin (every shot's does): that is the matrix's last column
  vec3 c = v.center == vec3(0) ? n.position() : n.transformPoint(v.center);
  // A sphere cannot stretch, so the largest axis scale sets the radius: 0.5 under a scale of (1,
  // -3, 2) gives 1.5.
  return physics::Shape::sphere(c, std::abs(v.radius) * largest(n.lossyScale()));
}

physics::Shape boxShape(const BoxVolume& v) {
  const Node& n = v.node();
  // The shape takes half extents, and abs keeps them positive under a mirrored scale: size (2, 4,
  // 1) with scale (1, -0.5, 2) gives (1, 1, 1).
  return physics::Shape::box(n.transformPoint(v.center), glm::abs(v.size * n.lossyScale()) * 0.5f,
                             n.rotation());
}

physics::Shape capsuleShape(const CapsuleVolume& v) {
  const Node& n = v.node();
  // Used as an index below, so it is clamped here even though contentError() also checks it.
  int axis = std::clamp(v.direction, 0, 2);
  vec3 s = glm::abs(n.lossyScale());
  float across = 0;
  // The radius follows the larger scale of the two axes across the capsule; the scale along it
  // affects the height alone.
  for (int k = 0; k < 3; ++k)
    if (k != axis) across = std::max(across, s[k]);
  float r = std::abs(v.radius) * across;
  // The height includes both round ends: height 2 and radius 0.5 at scale 1 leave 0.5 either side
  // of the centre. A height below twice the radius gives 0, which makes both end points meet.
  float half = std::max(0.f, std::abs(v.height) * s[axis] * 0.5f - r);
  vec3 local(0);
  local[axis] = 1;
  // Rotated but not scaled, so u keeps unit length and half stays a world distance.
  vec3 u = n.rotation() * local;
  vec3 c = n.transformPoint(v.center);
  return physics::Shape::capsule(c - u * half, c + u * half, r);
}

physics::Shape circleShape(const CircleVolume2D& v) {
  const Node& n = v.node();
  vec3 c = n.transformPoint(v.center);
  vec3 s = n.lossyScale();
  // A circle is a sphere on the plane z = 0: the node's depth and its z scale are dropped.
  return physics::Shape::sphere({c.x, c.y, 0},
                                std::abs(v.radius) * std::max(std::abs(s.x), std::abs(s.y)));
}

}  // namespace

// The casts rely on kind_ matching the real class of the object.
physics::Shape Volume::placedShape() const {
  switch (kind_) {
    case Kind::Sphere:
      return sphereShape(static_cast<const SphereVolume&>(*this));
    case Kind::Box:
      return boxShape(static_cast<const BoxVolume&>(*this));
    case Kind::Capsule:
      return capsuleShape(static_cast<const CapsuleVolume&>(*this));
    case Kind::Circle:
      return circleShape(static_cast<const CircleVolume2D&>(*this));
    // Other kinds have no shape function here and go through the virtual worldShape().
    case Kind::Other:
      break;
  }
  return worldShape();
}

void Volume::describe(Describe<Volume>& d) {
  d.field("center", &Volume::center).field("trigger", &Volume::trigger);
}

// Gives null both when there is no body and when the body is not running, so callers need one
// test.
Body* Volume::body() const {
  Body* b = body_.get();
  return b && b->isRunning() ? b : nullptr;
}

Body2D* Volume::body2D() const {
  Body2D* b = body2D_.get();
  return b && b->isRunning() ? b : nullptr;
}

// A running 3D body wins over a 2D one; with neither, the hit belongs to the volume's own node.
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
  // The system may no longer exist at this point, and then there is nothing to leave.
  if (PhysicsWorld* p = world().findSystem<PhysicsWorld>()) p->remove(*this);
}

void SphereVolume::describe(Describe<SphereVolume>& d) { d.field("radius", &SphereVolume::radius); }

physics::Shape SphereVolume::worldShape() const { return sphereShape(*this); }

std::string SphereVolume::contentError() const {
  // Written as a negated comparison so that NaN fails too; zero passes.
  if (!(radius >= 0)) return fmt::format("radius: expected 0 or more, got {}", radius);
  return {};
}

void BoxVolume::describe(Describe<BoxVolume>& d) { d.field("size", &BoxVolume::size); }

physics::Shape BoxVolume::worldShape() const { return boxShape(*this); }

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

physics::Shape CapsuleVolume::worldShape() const { return capsuleShape(*this); }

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

physics::Shape CircleVolume2D::worldShape() const { return circleShape(*this); }

std::string CircleVolume2D::contentError() const {
  if (!(radius >= 0)) return fmt::format("radius: expected 0 or more, got {}", radius);
  return {};
}

// Calling it again changes nothing, since typeOf<T>() builds a description once.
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
