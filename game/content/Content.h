/// The game's procedural content, registered by name with the engine's registries before any
/// scene is loaded.
#pragma once

namespace shmup {
/// The ships, enemies, boss parts, shots and pickups as named meshes ("PlayerShip", "Boss", ...).
void registerGameMeshes();
}  // namespace shmup
