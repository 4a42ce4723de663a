// Every component type of the game, so scene files can name them, and the content made by code
// that scenes name (sounds and the rest), registered before any scene is loaded.
#include "game/Registry.h"

#include "engine/app/App.h"
#include "engine/scene/ContentCheck.h"
#include "game/content/Content.h"
#include "game/play/StageTable.h"

#include "game/play/Settings.h"

#include <cstdio>
#include <filesystem>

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
  // shmup --list-stages: the stage table, one line a stage (id, scene, title), or the table's
  // error and exit 2
  engine::app::addListing(
      {"--list-stages", "print the stage table, one line a stage: id, scene, title",
       [](std::FILE* out, std::FILE* err) {
         try {
           stages::check();
         } catch (const engine::ContentError& e) {
           std::fprintf(err, "%s\n", e.what());
           return 2;
         }
         stages::reload();
         for (const stages::StageInfo& s : stages::all())
           std::fprintf(out, "%d\t%s\t%s\n", s.id, s.scene.c_str(), s.title.c_str());
         return 0;
       }});
  // every new world's texts show in the language the player kept
  settings::useKeptLanguage();
  settings::useKeptRenderScale();
}

}  // namespace shmup
