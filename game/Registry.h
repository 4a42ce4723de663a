/// The game's component types, registered with the engine before content is loaded.
#pragma once

namespace shmup {
void registerGameTypes();
}
