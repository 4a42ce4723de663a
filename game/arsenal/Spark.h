/// Spark: the hit spark a bullet leaves; it plays its particles once and then waits, inactive,
/// under the stage's pool of sparks (the manager's sparksGarbage) until a bullet recycles it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace engine {
class ParticleSystem;
}

namespace shmup {

class Spark : public engine::Behaviour {
  ENGINE_COMPONENT(Spark, engine::Behaviour)
 public:
  engine::Ref<engine::Node> myTransform;
  engine::Ref<engine::ParticleSystem> myParticleSystem;

  /// Moves a pooled spark to `newPosition` (world) and plays it again.
  void RecycleMe(engine::vec3 newPosition);
  /// Back to the pool: a delayed call by name after the particles' main duration.
  void PutMeInGarbage();

  void onCreate() override;

 private:
  void SparkOn();
};

}  // namespace shmup
