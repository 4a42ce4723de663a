/// Ship: what the enemies, their shots and the pick-ups need of the player's ship, whatever
/// room the ship comes from (as Hostile serves the player's weapons for an enemy). The ship's
/// component implements it as a second base, so getComponent / getComponentInParent find it.
#pragma once

#include <cstdint>

namespace shmup {

class Ship {
 public:
  /// One hit of anything that harms the player.
  virtual void HitMe() = 0;
  /// Lives won (a bonus, a pick-up).
  virtual void GainLives(int32_t lives) = 0;
  /// Invulnerable from now until `seconds` have passed (a spent bomb's grace).
  virtual void InvulnerableFor(float seconds) = 0;

 protected:
  ~Ship() = default;
};

/// Something the ship carries that can take a hit in its place (a bomb taken into the stage).
/// The ship asks it before a hit costs a life; true: the hit was spent on it. It is a second
/// base of a component on the ship's object, found by this type.
class HitAbsorber {
 public:
  virtual bool AbsorbHit() = 0;

 protected:
  ~HitAbsorber() = default;
};

}  // namespace shmup
