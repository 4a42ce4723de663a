/// Volume: a collision shape on a scene object, solid or trigger, placed by its node and
/// tracked by the world's PhysicsWorld every physics step. Its layer and tag are its object's;
/// the nearest Body (or Body2D) on its object or a parent carries it.
///
/// Contacts: when a trigger volume and another volume whose layers meet begin to overlap, the
/// running behaviours of each side's object (and of the object carrying its body, where that
/// differs) get onTrigger(other volume) once; onTriggerExit(other) when they part.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/CollisionSpace.h"
#include "engine/reflect/Type.h"

namespace engine {

class Body;
class Body2D;
class PhysicsWorld;

class Volume : public Component {
  ENGINE_COMPONENT(Volume, Component)

 public:
  /// Offset of the shape's centre in the node's own space.
  vec3 center{0};
  /// Only reports contacts: never pushes nor is pushed.
  bool trigger = false;

  bool isTrigger() const { return trigger; }
  int layer() const { return object().layer(); }
  const std::string& tag() const { return object().tag(); }
  bool compareTag(std::string_view t) const { return object().compareTag(t); }

  /// The running body that carries it, or nullptr (for a 2D volume, see body2D()).
  Body* body() const;
  Body2D* body2D() const;
  /// The node a hit on it names: its body's, else its own.
  Node& hitNode() const;

  /// Its shape in world space now.
  virtual physics::Shape worldShape() const = 0;
  /// The same without a virtual call, for the world's batch placement of every volume.
  physics::Shape placedShape() const;
  /// 2D volumes live in their own world in the x-y plane; they meet only one another.
  virtual bool planar() const { return false; }

 protected:
  enum class Kind : uint8_t { Other, Sphere, Box, Capsule, Circle };
  explicit Volume(Kind kind = Kind::Other) : kind_(kind) {}
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  Kind kind_;
  physics::ProxyId proxy_ = physics::kNoProxy;
  uint32_t slot_ = 0;
  Ref<Body> body_;
  Ref<Body2D> body2D_;
  // the node's lineage when its body was looked up; a change means it was re-parented
  uint64_t lineage_ = 0;
};

}  // namespace engine
