/// Tank: an enemy that does not harm the player's ship by touching it; weapons hit it like
/// any other.
#pragma once

#include "game/enemies/Enemy.h"

namespace shmup {

class Tank : public Enemy {
  ENGINE_COMPONENT(Tank, Enemy)
 public:
  void onTrigger(engine::Volume& other) override;
};

}  // namespace shmup
