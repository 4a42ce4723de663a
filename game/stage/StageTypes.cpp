// The stage's component types.
#include "engine/reflect/TypeOf.h"
#include "game/stage/SceneManager.h"
#include "game/stage/Spark.h"
#include "game/stage/TimerManager.h"
#include "game/stage/TouchFire.h"

namespace shmup {

void registerStageTypes() {
  engine::registerType<SceneManager>();
  engine::registerType<TimerManager>();
  engine::registerType<TouchFire>();
  engine::registerType<Spark>();
}

}  // namespace shmup
