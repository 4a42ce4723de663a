/// DemoBadge: shows its badge ("DEMO") while a pilot flies the stage in the player's place on
/// the store's scratch layer (the title screen's idle demo, a run with --autopilot), so no one
/// takes the run for their own; hidden in the player's own runs.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace shmup {

class DemoBadge : public engine::Behaviour {
  ENGINE_COMPONENT(DemoBadge, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> badge;

  /// Whether a pilot flies a run that is not the player's now.
  static bool demoRunning();

  void onStart() override;
  void onFrame() override;
};

}  // namespace shmup
