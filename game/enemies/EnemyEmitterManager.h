/// EnemyEmitterManager: the stage's wave schedule. Each wave starts a set delay after the one
/// before it; the stage manager resets the schedule and starts it again at every restart.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"
#include "game/play/StagePiece.h"

#include <cstdint>
#include <vector>

namespace shmup {

class EnemyEmitter;

class EnemyEmitterManager : public engine::Behaviour, public StagePiece {
  ENGINE_COMPONENT(EnemyEmitterManager, engine::Behaviour)
 public:
  struct EnemyEmission {
    ENGINE_RECORD(EnemyEmission)
    engine::Ref<EnemyEmitter> emitter;
    /// Seconds after the previous wave's start (the schedule's start, for the first).
    float delay = 0;
  };

  std::vector<EnemyEmission> emitters;
  int32_t count = 0;
  float nextEmission = 0;
  bool endReached = false;

  void onStart() override;
  void onFrame() override;
  /// The schedule from its first wave.
  void StartMe();
  /// Every wave of the schedule back to waiting, and the schedule free to run again.
  void ResetEmitters();
  void RestartPiece() override { ResetEmitters(); }
  void StartPiece() override { StartMe(); }

  std::string contentError() const;
};

}  // namespace shmup
