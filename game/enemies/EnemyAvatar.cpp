// Routing hits and contacts on an enemy's body to the enemy it belongs to.
#include "game/enemies/EnemyAvatar.h"

#include "engine/core/World.h"

namespace shmup {

void EnemyAvatar::onTrigger(engine::Volume& other) {
  // the owner's own contact handler, so a tank's body harms no more than the tank does
  if (Enemy* e = owner()) e->onTrigger(other);
}

void EnemyAvatar::describe(engine::Describe<EnemyAvatar>& d) {
  d.field("enemy", &EnemyAvatar::enemy).call("TakeDamage", &EnemyAvatar::TakeDamage);
}

Enemy* EnemyAvatar::owner() {
  if (!enemy) enemy = getComponentInParent<Enemy>();
  return enemy.get();
}

void EnemyAvatar::onStart() { enemy = getComponentInParent<Enemy>(); }

void EnemyAvatar::TakeDamage(float damage) {
  Enemy* e = owner();
  if (!e) return;
  if (e->enemyType == EnemyType::ship) {
    e->TakeDamage(damage);
  } else if (e->enemyType == EnemyType::mine) {
    // the mine is the nearest enemy of type mine on this object or above it
    for (engine::Node* n = &node(); n; n = n->parent())
      if (Enemy* m = n->object().getComponent<Enemy>(); m && m->enemyType == EnemyType::mine) {
        m->TakeDamage(damage);
        return;
      }
  }
}

}  // namespace shmup
