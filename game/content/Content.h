// The game's content registered with the engine's registries, one function per kind.
#pragma once

namespace shmup {

/// The lines the house ads show for this game.
void registerGameHouseAds();

}  // namespace shmup
