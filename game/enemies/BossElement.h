/// BossElement: a destroyable part of a boss, an enemy of its own that passes on to its boss
/// exactly the damage it takes, no more than it has left.
#pragma once

#include "game/enemies/Enemy.h"

#include <vector>

namespace shmup {

class Boss;

class BossElement : public Enemy {
  ENGINE_COMPONENT(BossElement, Enemy)
 public:
  engine::Ref<Boss> myBoss;
  /// Switched on while the element is active; a gun among them starts its cycle over.
  std::vector<engine::Ref<engine::SceneObject>> objToActivate;

  void onStart() override;
  void TakeDamage(float damage) override;
  void ResetMe();
  void ActiveteMe();
  const Enemy* elementBoss() const override;

  std::string contentError() const;
};

}  // namespace shmup
