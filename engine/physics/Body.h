/// Bodies: BodyOf<V> moves its node each physics step by its velocity and angular velocity,
/// over the vector type V: Body in space (vec3), Body2D in the x-y plane (vec2). A dynamic
/// body feels gravity (when "useGravity"), forces and impulses (through "mass"), and its solid
/// volumes are pushed out of other objects' solid volumes, losing the velocity that pushed
/// them in. A kinematic body ("isKinematic") keeps the velocity it is given and is never
/// pushed. Body's angular velocity is in radians per second about world axes.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/Type.h"

#include <string>
#include <type_traits>

namespace engine {

class PhysicsWorld;

template <class V>
class BodyOf : public Component {
 public:
  /// In space a vector about world axes (radians per second); in the plane degrees per second
  /// about z, as 2D content states turning.
  using Spin = std::conditional_t<std::is_same_v<V, vec3>, vec3, float>;

  float mass = 1;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  /// Fraction of velocity lost per second (0 keeps it all).
  float drag = 0;
  float angularDrag = 0;
  V velocity{0};
  Spin angularVelocity{0};

  bool isDynamic() const { return !isKinematic; }
  /// A force in newtons over the next physics step; ignored by kinematic bodies.
  void addForce(V force);
  /// An instant change of momentum: velocity += impulse / mass; ignored by kinematic bodies.
  void addImpulse(V impulse);
  void setVelocity(V v) { velocity = v; }
  void setAngularVelocity(Spin w) { angularVelocity = w; }
  std::string contentError() const;

 protected:
  /// The fields both kinds share, under the names scene files use.
  template <class T>
  static void describeFields(Describe<T>& d);
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  V force_{0};
  uint32_t slot_ = 0;
  bool listed_ = false;
};

extern template class BodyOf<vec3>;
extern template class BodyOf<vec2>;

template <class V>
template <class T>
void BodyOf<V>::describeFields(Describe<T>& d) {
  d.field("mass", &BodyOf::mass)
      .field("useGravity", &BodyOf::useGravity)
      .field("isKinematic", &BodyOf::isKinematic)
      .field("freezeRotation", &BodyOf::freezeRotation)
      .field("drag", &BodyOf::drag)
      .field("angularDrag", &BodyOf::angularDrag)
      .field("velocity", &BodyOf::velocity)
      .field("angularVelocity", &BodyOf::angularVelocity);
}

class Body : public BodyOf<vec3> {
  ENGINE_COMPONENT(Body, Component)
};

}  // namespace engine
