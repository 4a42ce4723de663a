/// EnemyAvatar: on the object that carries an enemy's visible body and hit volume, so that
/// weapons and homing shots find the enemy it belongs to.
#pragma once

#include "game/enemies/Enemy.h"

namespace shmup {

class EnemyAvatar : public engine::Behaviour, public HostileAvatar {
  ENGINE_COMPONENT(EnemyAvatar, engine::Behaviour)
 public:
  engine::Ref<Enemy> enemy;

  void onStart() override;
  void onTrigger(engine::Volume& other) override;
  void TakeDamage(float damage);
  /// The enemy on this object or its nearest ancestor that has one.
  Enemy* owner();
  Hostile* hostileOwner() override { return owner(); }
};

}  // namespace shmup
