/// Body2D: a body in the x-y plane, for 2D volumes: velocity is a 2-vector, angular velocity
/// is degrees per second about z, gravity is the world's gravity's x and y. Otherwise as Body.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Type.h"

namespace engine {

class PhysicsWorld;

class Body2D : public Component {
  ENGINE_COMPONENT(Body2D, Component)

 public:
  float mass = 1;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  float drag = 0;
  float angularDrag = 0;
  vec2 velocity{0};
  float angularVelocity = 0;

  bool isDynamic() const { return !isKinematic; }
  void addForce(vec2 force);
  void addImpulse(vec2 impulse);
  void setVelocity(vec2 v) { velocity = v; }
  std::string contentError() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  vec2 force_{0};
  uint32_t slot_ = 0;
  bool listed_ = false;
};

}  // namespace engine
