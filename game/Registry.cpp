// Every component type of the game, so scene files can name them.
#include "game/Registry.h"

#include "game/content/Content.h"

namespace shmup {

void registerStageTypes();
void registerArsenalTypes();

void registerGameTypes() {
  registerStageTypes();
  registerArsenalTypes();
  registerGameHouseAds();
}

}  // namespace shmup
