// Every component type of the game, so scene files can name them, and the content made by code
// that scenes name (sounds and the rest), registered before any scene is loaded.
#include "game/Registry.h"

#include "game/content/Content.h"
#include "game/play/Settings.h"

namespace shmup {

// each room's own registration, in its <Room>Types.cpp
void registerStageTypes();
void registerArsenalTypes();
void registerEnemiesTypes();
void registerMenusTypes();
void registerControlsTypes();
void registerScreenTypes();
void registerHostileTypes();
void registerRenderingTypes();

void registerGameTypes() {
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
  // every new world's texts show in the language the player kept
  settings::useKeptLanguage();
}

}  // namespace shmup
