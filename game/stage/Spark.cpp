// Hit sparks recycled through the stage manager's sparksGarbage pool.
#include "game/stage/Spark.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/ParticleSystem.h"
#include "game/stage/SceneManager.h"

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
  SceneManager* manager = SceneManager::instance();
  if (manager && manager->sparksGarbage) node().setParent(manager->sparksGarbage.get(), true);
}

void Spark::RecycleMe(engine::vec3 newPosition) {
  node().setPosition(newPosition);
  SparkOn();
}

}  // namespace shmup
