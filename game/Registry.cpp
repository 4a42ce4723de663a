// Every component type of the game, so scene files can name them.
#include "game/Registry.h"

namespace shmup {

void registerGameTypes() {}

}  // namespace shmup
