// Weapon contact rules: the player's weapons damage enemies through the receiver their type
// names, enemy weapons hit the ship unless the force field takes them, bullets pass bullets.
#include "game/arsenal/Weapon.h"

#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "game/arsenal/Bullet.h"
#include "game/enemies/Enemy.h"
#include "game/stage/PlayerShip.h"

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
    if (PlayerShip* ship = other.getComponentInParent<PlayerShip>()) ship->HitMe();
  }
  if (harm == Harm::enemy) IdentificateEnemy(other);
  if (!other.getComponentInParent<Bullet>()) DestroyMe();
}

void Weapon::DestroyMe() {
  if (destroyMeAtContact) world().destroy(object());
}

void Weapon::IdentificateEnemy(engine::SceneObject& thisEnemy) {
  Enemy* found = thisEnemy.getComponentInParent<Enemy>();
  if (!found) return;
  Enemy* receiver = nullptr;
  switch (found->enemyType) {
    case EnemyType::bossElement:
      // only the element that was touched, never one of its parents
      if (Enemy* e = thisEnemy.getComponent<Enemy>(); e && e->enemyType == EnemyType::bossElement)
        receiver = e;
      break;
    case EnemyType::mine:
      for (engine::Node* n = &thisEnemy.node(); n && !receiver; n = n->parent())
        if (Enemy* e = n->object().getComponent<Enemy>(); e && e->enemyType == EnemyType::mine)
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
