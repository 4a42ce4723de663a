/// Hostile: what the player's weapons and homing shots need of an enemy, whatever room the
/// enemy comes from. The enemy component and its avatar implement these as second bases, so
/// getComponent / getComponentInParent find them by these types.
#pragma once

#include "engine/reflect/Codec.h"

#include <cstdint>

namespace shmup {

/// Which receiver a player weapon's damage goes to.
enum class EnemyType : int32_t { ship = 0, mine = 1, boss = 2, bossElement = 3 };
inline engine::EnumDesc describeEnum(EnemyType*) {
  return {{"ship", 0}, {"mine", 1}, {"boss", 2}, {"bossElement", 3}};
}

/// An enemy that weapons can hurt.
class Hostile {
 public:
  virtual EnemyType hostileType() const = 0;
  /// One hit of a player weapon.
  virtual void TakeDamage(float damage) = 0;
  /// Takes damage now (its `vulnerable` setting).
  virtual bool hostileVulnerable() const = 0;
  /// Its component is enabled, so homing shots may pick it.
  virtual bool hostileEnabled() const = 0;
  /// The boss a boss element belongs to; homing shots pick an element only while its boss is
  /// vulnerable. Every other enemy has none.
  virtual const Hostile* elementBoss() const { return nullptr; }

 protected:
  ~Hostile() = default;
};

/// The object of an enemy's visible body and hit volume, which names the enemy it belongs to.
class HostileAvatar {
 public:
  virtual Hostile* hostileOwner() = 0;

 protected:
  ~HostileAvatar() = default;
};

}  // namespace shmup
