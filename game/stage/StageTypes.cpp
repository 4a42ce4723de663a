// The stage's component types, so scene files and templates can name them.
#include "engine/reflect/TypeOf.h"
#include "game/stage/AudioFXVolume.h"
#include "game/stage/FloatingScore.h"
#include "game/stage/PlayerController.h"
#include "game/stage/PlayerShip.h"
#include "game/stage/Restart.h"
#include "game/stage/RunSummary.h"
#include "game/stage/SaveReplay.h"
#include "game/stage/SceneManager.h"
#include "game/stage/StageCameraFit.h"
#include "game/stage/StagePilot.h"
#include "game/stage/StartMenu.h"
#include "game/stage/TimerManager.h"
#include "game/stage/TouchFire.h"

namespace shmup {

// Hands the stage's components to the engine's type registry, one call for each type, so a new
// component needs a line of its own here before a scene can name it, unless it is registered
// elsewhere.
void registerStageTypes() {
  engine::registerType<SceneManager>();
  engine::registerType<PlayerController>();
  engine::registerType<PlayerShip>();
  engine::registerType<TimerManager>();
  engine::registerType<TouchFire>();
  engine::registerType<StageCameraFit>();
  engine::registerType<FloatingScore>();
  engine::registerType<StartMenu>();
  engine::registerType<Restart>();
  engine::registerType<SaveReplay>();
  engine::registerType<AudioFXVolume>();
  // The pilot is an input backend, not a component, so it goes in through its own function instead
  // of registerType.
  registerStagePilot();
  engine::registerType<RunSummary>();
}

}  // namespace shmup
