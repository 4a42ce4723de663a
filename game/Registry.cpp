// Every component type of the game, so scene files can name them, and the content made by code
// that scenes name (sounds and the rest), registered before any scene is loaded.
#include "game/Registry.h"

#include "engine/app/App.h"
#include "game/content/Content.h"
#include "game/play/StageTable.h"

namespace shmup {

// each room's own registration, in its <Room>Types.cpp
void registerPlayTypes();
void registerStageTypes();
void registerArsenalTypes();
void registerEnemiesTypes();
void registerMenusTypes();
void registerControlsTypes();
void registerScreenTypes();
void registerHostileTypes();
void registerRenderingTypes();

void registerGameTypes() {
  registerPlayTypes();
  registerStageTypes();
  registerArsenalTypes();
  registerEnemiesTypes();
  registerMenusTypes();
  registerControlsTypes();
  registerScreenTypes();
  registerHostileTypes();
  registerRenderingTypes();
  registerGameSounds();
  registerGameMeshes();
  registerEnemyMeshes();
  registerEnemySounds();
  registerGameIcons();
  registerGameHouseAds();
  engine::app::addContentCheck("stages", [] { stages::check(); });
}

}  // namespace shmup
