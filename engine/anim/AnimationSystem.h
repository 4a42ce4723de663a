/// AnimationSystem: steps every animation player and animator of the world once a frame,
/// after onLateFrame (with the tweens), on game time.
#pragma once

#include "engine/core/World.h"

namespace engine {

class AnimationSystem : public System {
 public:
  static constexpr int kOrder = order::kAnimation;
  static AnimationSystem& of(World& world);
  void step(float dt);
  void onPhase(Phase phase) override;
};

/// Registers the anim room's component and record types.
void registerAnimTypes();

}  // namespace engine
