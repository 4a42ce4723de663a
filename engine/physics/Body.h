/// Body: moves its node each physics step by its velocity and angular velocity. A dynamic
/// body feels gravity (when "useGravity"), forces and impulses (through "mass"), and its solid
/// volumes are pushed out of other objects' solid volumes, losing the velocity that pushed
/// them in. A kinematic body ("isKinematic") keeps the velocity it is given and is never
/// pushed. Angular velocity is in radians per second about world axes.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Type.h"

namespace engine {

class PhysicsWorld;

class Body : public Component {
  ENGINE_COMPONENT(Body, Component)

 public:
  float mass = 1;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  /// Fraction of velocity lost per second (0 keeps it all).
  float drag = 0;
  float angularDrag = 0;
  vec3 velocity{0};
  vec3 angularVelocity{0};

  bool isDynamic() const { return !isKinematic; }
  /// A force in newtons over the next physics step; ignored by kinematic bodies.
  void addForce(vec3 force);
  /// An instant change of momentum: velocity += impulse / mass; ignored by kinematic bodies.
  void addImpulse(vec3 impulse);
  void setVelocity(vec3 v) { velocity = v; }
  void setAngularVelocity(vec3 w) { angularVelocity = w; }
  std::string contentError() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  vec3 force_{0};
  uint32_t slot_ = 0;
  bool listed_ = false;
};

}  // namespace engine
