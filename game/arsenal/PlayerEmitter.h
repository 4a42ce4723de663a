/// PlayerEmitter: the muzzles of one weapon level, or of one secondary weapon. Each volley
/// clones one shot at every spawn point, with that point's rotation.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Type.h"

#include <vector>

namespace shmup {

class PlayerEmitter : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerEmitter, engine::Behaviour)
 public:
  std::vector<engine::Ref<engine::Node>> spawnPoints;
};

}  // namespace shmup
