/// StageItems: the shop's items at work in a stage. When a run starts (the stage starts
/// playing), one of each item the wallet holds goes into it and is used up there:
///   Shield      the force field around the ship for the first `shieldSeconds`
///   Laser       the laser beam burning ahead of the ship for the first `laserSeconds`
///   Missiles    homing missiles fired by themselves every `missileEvery` s for `missileSeconds`
///   Power Up    the main weapon one level up at the start (lost at a hit, as every level)
///   Extra Time  `extraTimeSeconds` more on the stage timer; kept for a stage played without it
///   Bomb        carried: the first hit of the run sets it off instead of costing a life, and
///               blows every enemy shot away; only then is it used up, one not set off is kept
/// An item the stage cannot use (no laser on the ship, no timer running) stays in the wallet.
/// It sits on the ship's object beside PlayerShip and Arsenal.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/play/Ship.h"

#include <string>
#include <vector>

namespace shmup {

class Arsenal;
class ForceField;
class PlayerEmitter;
class ReusableWeapon;

class StageItems : public engine::Behaviour, public HitAbsorber {
  ENGINE_COMPONENT(StageItems, engine::Behaviour)
 public:
  engine::Ref<ForceField> shield;
  float shieldSeconds = 15;
  engine::Ref<ReusableWeapon> laser;
  float laserSeconds = 10;
  engine::Ref<engine::SceneObject> missile;  // template of the homing missile
  engine::Ref<PlayerEmitter> missilePods;
  float missileSeconds = 20;
  float missileEvery = 1;
  float extraTimeSeconds = 30;
  /// After a bomb has gone off the ship cannot be hit for this long (what touched it may still).
  float bombGraceSeconds = 2;
  engine::Ref<engine::SceneObject> bombFx;  // may be empty

  // run-time
  bool inRun = false;
  bool bombCarried = false;
  float missilesUntil = -1;
  float nextMissile = 0;
  /// The items taken into this run, in the order above.
  std::vector<std::string> taken;

  /// Takes one of each item held into the run that starts now.
  void TakeIntoStage();
  /// Sets the carried bomb off: enemy shots cleared, the hit costs no life.
  bool AbsorbHit() override;

  void onFrame() override;
  std::string contentError() const;

 private:
  void endRun();
  void fireMissiles();
};

}  // namespace shmup
