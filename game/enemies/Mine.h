/// Mine: an enemy that, once triggered by a timer, by the player's ship coming close or by a
/// hit, pulses its body for a set delay and then fires its group of guns once as its explosion.
#pragma once

#include "game/enemies/Enemy.h"

namespace shmup {

class EmitterGroup;

enum class MineType : int32_t { timer = 0, proximity = 1 };
inline engine::EnumDesc describeEnum(MineType*) { return {{"timer", 0}, {"proximity", 1}}; }

class Mine : public Enemy {
  ENGINE_COMPONENT(Mine, Enemy)
 public:
  bool damageTriggerMine = false;
  MineType mineType = MineType::timer;
  float proximityTrigger = 0;
  float timerTrigger = 0;
  float startTime = 0;
  bool mineActive = false;
  bool mineTriggered = false;
  engine::Color triggerColor{1, 0, 0, 1};
  float explosionDelay = 0;
  /// The gun group fired by the explosion; its object stays off until then.
  engine::Ref<EmitterGroup> emitterGroup;

  void onStart() override;
  void onFrame() override;
  void onVisible() override;
  void TakeDamage(float damage) override;
  void RestoreMe() override;
  void TriggerMine();
  void MineExplode();
  void Shot();

  std::string contentError() const;

 private:
  // A timer mine counts from when it came on screen; one not yet seen since it was armed has
  // not begun counting, or a mine far down the route would go off before the ship got there.
  bool seen_ = false;
};

}  // namespace shmup
