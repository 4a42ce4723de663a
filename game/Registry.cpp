// Every component type of the game, so scene files can name them.
#include "game/Registry.h"

namespace shmup {

void registerStageTypes();
void registerArsenalTypes();
void registerEnemiesTypes();

void registerGameTypes() {
  registerStageTypes();
  registerArsenalTypes();
  registerEnemiesTypes();
}

}  // namespace shmup
