// Every component type of the game, so scene files can name them, and the content made by code
// that scenes name (sounds and the rest), registered before any scene is loaded.
#include "game/Registry.h"

#include "engine/app/App.h"
#include "engine/scene/ContentCheck.h"
#include "game/content/Content.h"
#include "game/play/StageTable.h"

#include <filesystem>
#include "game/play/Settings.h"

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
  // a bad stage table stops every run before its first frame; a content folder of its own (a
  // test's, a tool's) may hold none, but the game's must, as --validate says
  engine::content::addCheck("stages", [](const engine::content::Report& report) {
    engine::content::reportErrors(report, [] {
      std::error_code ec;
      if (std::filesystem::exists(stages::path(), ec)) stages::check();
    });
  });
  engine::content::addCheck(
      "stage table present",
      [](const engine::content::Report& report) {
        engine::content::reportErrors(report, [] { stages::check(); });
      },
      false);
  // every new world's texts show in the language the player kept
  settings::useKeptLanguage();
  settings::useKeptRenderScale();
}

}  // namespace shmup
