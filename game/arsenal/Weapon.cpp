// Weapon contact rules: the player's weapons damage enemies through the receiver their type
// names, enemy weapons hit the ship unless the force field takes them, bullets pass bullets.
#include "game/arsenal/Weapon.h"

#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "game/arsenal/Bullet.h"
#include "game/play/Hostile.h"
#include "game/play/Ship.h"

namespace shmup {

void Weapon::onTrigger(engine::Volume& other) { OnContact(other.object()); }

void Weapon::describe(engine::Describe<Weapon>& d) {
  d.field("harm", &Weapon::harm)
      .field("damage", &Weapon::damage)
      .field("destroyMeAtContact", &Weapon::destroyMeAtContact)
      .call("DestroyMe", &Weapon::DestroyMe);
}

void Weapon::OnContact(engine::SceneObject& other) {
  if (harm == Harm::player) {
    if (other.compareTag("ForceField")) {
      DestroyMe();
      return;
    }
    if (Ship* ship = other.getComponentInParent<Ship>()) ship->HitMe();
  }
  if (harm == Harm::enemy) IdentificateEnemy(other);
  if (!other.getComponentInParent<Bullet>()) DestroyMe();
}

void Weapon::DestroyMe() {
  if (destroyMeAtContact) world().destroy(object());
}

void Weapon::IdentificateEnemy(engine::SceneObject& thisEnemy) {
  Hostile* found = thisEnemy.getComponentInParent<Hostile>();
  if (!found) return;
  Hostile* receiver = nullptr;
  switch (found->hostileType()) {
    case EnemyType::bossElement:
      // only the element that was touched, never one of its parents
      if (Hostile* e = thisEnemy.getComponent<Hostile>();
          e && e->hostileType() == EnemyType::bossElement)
        receiver = e;
      break;
    case EnemyType::mine:
      for (engine::Node* n = &thisEnemy.node(); n && !receiver; n = n->parent())
        if (Hostile* e = n->object().getComponent<Hostile>();
            e && e->hostileType() == EnemyType::mine)
          receiver = e;
      break;
    case EnemyType::ship:
      receiver = found;
      break;
    case EnemyType::boss:
      return;  // a boss is hurt only through its elements
  }
  if (receiver) receiver->TakeDamage(damage);
}

}  // namespace shmup
