/// Tank: an enemy that does not harm the player's ship by touching it; weapons hit it like
/// any other. A tank that drives a route of its own starts it over when it is restored.
#pragma once

#include "game/enemies/Enemy.h"

namespace shmup {

class Tank : public Enemy {
  ENGINE_COMPONENT(Tank, Enemy)
 public:
  void onTrigger(engine::Volume& other) override;
  /// The enemy's restoration, and its own path follower (if any) back to the route's start, so
  /// a restarted stage meets the tank where it first stood.
  void RestoreMe() override;
};

}  // namespace shmup
