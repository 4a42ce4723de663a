/// EnemyEmitter: one wave. Identical members enter one after another from the wave's own
/// position and fly its path (its position, then its children's); the wave counts them and
/// pays the chain: each kill times its order, and a bonus when every member was destroyed.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Codec.h"

#include <cstdint>
#include <vector>

namespace shmup {

class EmenyFollowWaypoints;

enum class MyState : int32_t { waiting = 0, on = 1, off = 2 };
inline engine::EnumDesc describeEnum(MyState*) { return {{"waiting", 0}, {"on", 1}, {"off", 2}}; }

class EnemyEmitter : public engine::Behaviour {
  ENGINE_COMPONENT(EnemyEmitter, engine::Behaviour)
 public:
  bool activeMeAtStart = false;
  engine::Ref<EmenyFollowWaypoints> enemy;
  std::vector<engine::Ref<engine::SceneObject>> enemies;
  float enemySpeed = 0;
  float enemyRotationSpeed = 0;
  int32_t enemyNumber = 0;
  float emissionRate = 0;
  float nextEnemy = 0;
  int32_t enemyCount = 0;
  int32_t enemyOnScreen = 0;
  engine::Ref<engine::Node> myTransform;
  int32_t enemyDestroyed = 0;
  engine::Ref<engine::SceneObject> chainBonus;
  MyState currentState = MyState::waiting;
  std::vector<engine::vec3> waypoints;
  bool showGizmos = false;
  engine::Color gizmosColor{1, 1, 1, 1};

  void onStart() override;
  void onFrame() override;
  void ActivateMe();
  /// Removes the members and waits to be activated again.
  void ResetMe();
  void CalculateWaypoints();
  /// Counts one destroyed member; the new count is the kill's multiplier.
  int32_t CalculateChainScore();
  /// One member fewer on screen; true once every member has been destroyed.
  bool ChainDestroyed();

  std::string contentError() const;
};

}  // namespace shmup
