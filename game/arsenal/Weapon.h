/// Weapon: everything that harms. A side (whom it hurts), a damage value, and whether it goes
/// away on contact; the contact rules route damage to an enemy's receiver or hit the ship.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Type.h"
#include "game/play/StageModes.h"

#include <cstdint>

namespace shmup {

class Weapon : public engine::Behaviour {
  ENGINE_COMPONENT(Weapon, engine::Behaviour)
 public:
  Harm harm = Harm::enemy;
  float damage = 0;
  bool destroyMeAtContact = false;

  void onTrigger(engine::Volume& other) override;
  /// The contact rules, for the object of the volume that touched this weapon.
  virtual void OnContact(engine::SceneObject& other);
  /// Removes the weapon's object at the end of the frame when it goes away on contact.
  virtual void DestroyMe();
  /// Damages the enemy that owns `thisEnemy`, through the receiver its type names.
  void IdentificateEnemy(engine::SceneObject& thisEnemy);
};

}  // namespace shmup
