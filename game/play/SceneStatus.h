/// SceneStatus: the stage's state, which every gameplay component reads through the stage
/// manager before it acts, and the scene-object tags that gameplay code compares.
#pragma once

#include "engine/reflect/Type.h"

#include <cstdint>

namespace shmup {

enum class SceneStatus : int32_t { WaitingStart = 0, Playing = 1, Paused = 2, sceneEnd = 3 };

inline engine::EnumDesc describeEnum(SceneStatus*) {
  return {{"WaitingStart", 0}, {"Playing", 1}, {"Paused", 2}, {"sceneEnd", 3}};
}

/// Tags compared by gameplay code: one list for the whole game.
namespace tags {
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kPlayerShip = "PlayerShip";
inline constexpr const char* kEnemy = "Enemy";
inline constexpr const char* kBullet = "Bullet";
inline constexpr const char* kBonus = "Bonus";
inline constexpr const char* kForceField = "ForceField";
inline constexpr const char* kUntagged = "Untagged";
}  // namespace tags

}  // namespace shmup
