// Hit sparks recycled through the stage's pool of sparks.
#include "game/arsenal/Spark.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/ParticleSystem.h"
#include "game/play/Stage.h"

namespace shmup {

void Spark::describe(engine::Describe<Spark>& d) {
  d.field("myTransform", &Spark::myTransform)
      .field("myParticleSystem", &Spark::myParticleSystem)
      .call("RecycleMe", &Spark::RecycleMe)
      .call("PutMeInGarbage", &Spark::PutMeInGarbage);
}

void Spark::onCreate() {
  myTransform = &node();
  myParticleSystem = getComponent<engine::ParticleSystem>();
  SparkOn();
}

void Spark::SparkOn() {
  node().setParent(nullptr);
  object().setActive(true);
  myParticleSystem->play();
  // counted from this start, in game time, so a paused stage keeps the spark where it is
  cancelInvoke("PutMeInGarbage");
  invoke("PutMeInGarbage", myParticleSystem->main.duration);
}

void Spark::PutMeInGarbage() {
  object().setActive(false);
  StageHub* stage = play::Stage::of(world()).hub();
  if (engine::Node* pool = stage ? stage->hubSparks() : nullptr) node().setParent(pool, true);
}

void Spark::RecycleMe(engine::vec3 newPosition) {
  node().setPosition(newPosition);
  SparkOn();
}

}  // namespace shmup
