/// BossTrigger: the volume whose first touch by the player's ship in an attempt starts the
/// boss fight; the stage manager re-arms it at a restart.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/play/StagePiece.h"

namespace shmup {

class Boss;

class BossTrigger : public engine::Behaviour, public StagePiece {
  ENGINE_COMPONENT(BossTrigger, engine::Behaviour)
 public:
  engine::Ref<Boss> target;
  bool triggered = false;

  void onStart() override;
  void onTrigger(engine::Volume& other) override;
  /// A restart in place arms it again.
  void RestartPiece() override;
  bool pieceSpent() const override { return triggered; }
};

}  // namespace shmup
