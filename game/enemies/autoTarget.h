/// autoTarget: patrols its object through a loop of points at a fixed speed, for ever.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <vector>

namespace shmup {

class autoTarget : public engine::Behaviour {
  ENGINE_COMPONENT(autoTarget, engine::Behaviour)
 public:
  float speed = 0;
  float step = 0;
  std::vector<engine::Ref<engine::Node>> targets;
  int32_t count = 0;
  int32_t next = 0;

  void onStart() override;
  void onFrame() override;
};

}  // namespace shmup
