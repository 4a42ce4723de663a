/// The game's own content, made by code and registered by name with the engine's registries
/// (clips, meshes, house ads) before any scene names it. Each is safe to call again.
#pragma once

namespace shmup {

/// The sound effects and music loops, in the clip library under the names scenes use.
void registerGameSounds();

/// The ships, enemies, boss parts, shots and pickups as named meshes ("PlayerShip", "Boss", ...).
void registerGameMeshes();

/// The hostiles' models ("EnemyDart", "BossHull", ...) and sounds ("EnemyShotHeavy", ...).
void registerEnemyMeshes();
void registerEnemySounds();
/// The secondary weapons' icons as named textures ("IconMissile", "IconLaser", "IconForceField",
/// "IconSpear", "IconRing", "IconCannon"), which UI images name as sprites.
void registerGameIcons();

/// The lines the house ads show for this game.
void registerGameHouseAds();

}  // namespace shmup
