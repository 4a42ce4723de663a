// A wave's path, its spawning rhythm, and the counts behind its chain score.
#include "game/enemies/EnemyEmitter.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/enemies/EmenyFollowWaypoints.h"
#include "game/enemies/Enemy.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace shmup {

// Runs one wave through waiting, on and off. ActivateMe clears the previous run, records the path
// and sets the first due time; onFrame then clones one member per emissionRate seconds until the
// wave is complete. Each clone gets a reference back to the wave, through which Enemy::DestroyMe
// counts the kill with CalculateChainScore and then, for a wave with a bonus, asks ChainDestroyed
// whether the chain is complete.
void EnemyEmitter::describe(engine::Describe<EnemyEmitter>& d) {
  d.field("activeMeAtStart", &EnemyEmitter::activeMeAtStart)
      .field("enemy", &EnemyEmitter::enemy)
      .field("enemies", &EnemyEmitter::enemies)
      .field("enemySpeed", &EnemyEmitter::enemySpeed)
      .field("enemyRotationSpeed", &EnemyEmitter::enemyRotationSpeed)
      .field("enemyNumber", &EnemyEmitter::enemyNumber)
      .field("emissionRate", &EnemyEmitter::emissionRate)
      .field("nextEnemy", &EnemyEmitter::nextEnemy)
      .field("enemyCount", &EnemyEmitter::enemyCount)
      .field("enemyOnScreen", &EnemyEmitter::enemyOnScreen)
      .field("myTransform", &EnemyEmitter::myTransform)
      .field("enemyDestroyed", &EnemyEmitter::enemyDestroyed)
      .field("chainBonus", &EnemyEmitter::chainBonus)
      .field("currentState", &EnemyEmitter::currentState)
      .field("waypoints", &EnemyEmitter::waypoints)
      .field("showGizmos", &EnemyEmitter::showGizmos)
      .field("gizmosColor", &EnemyEmitter::gizmosColor)
      .call("ActivateMe", &EnemyEmitter::ActivateMe)
      .call("ResetMe", &EnemyEmitter::ResetMe)
      .call("CalculateWaypoints", &EnemyEmitter::CalculateWaypoints)
      .call("CalculateChainScore", &EnemyEmitter::CalculateChainScore)
      .call("ChainDestroyed", &EnemyEmitter::ChainDestroyed);
}

// A wave of zero members passes this check; a negative number is reported here, and ResetMe treats
// it as zero.
std::string EnemyEmitter::contentError() const {
  if (!enemy) return "enemy needs a member template";
  if (enemyNumber < 0) return fmt::format("enemyNumber may not be negative, is {}", enemyNumber);
  return {};
}

namespace {
float stageClock() { return static_cast<float>(engine::Time::stageTime()); }
}  // namespace

void EnemyEmitter::onStart() {
  if (activeMeAtStart) ActivateMe();
}

void EnemyEmitter::CalculateWaypoints() {
  myTransform = &node();
  // the same storage every frame: the path follows whatever carries the wave
  const int children = node().childCount();
  // Slot 0 is the wave's own position and child i goes to slot i + 1, so three children give four
  // points. Child order is therefore flight order.
  waypoints.resize(static_cast<size_t>(children) + 1);
  waypoints[0] = node().position();
  for (int i = 0; i < children; ++i)
    waypoints[static_cast<size_t>(i) + 1] = node().child(i)->position();
}

void EnemyEmitter::ResetMe() {
  for (auto& member : enemies)
    if (engine::SceneObject* o = member.get(); o && !o->isDestroyed()) world().destroy(*o);
  // One empty slot per member. The size of this list is also the limit onFrame checks, so a
  // changed enemyNumber takes effect only after a reset.
  enemies.assign(static_cast<size_t>(std::max(enemyNumber, 0)), {});
  enemyDestroyed = 0;
  enemyCount = 0;
  currentState = MyState::waiting;
}

// Activating a running wave starts it over and removes its living members. At stage time 10 with a
// rate of 0.5, the first member enters once the clock has passed 10.5, not at once.
void EnemyEmitter::ActivateMe() {
  ResetMe();
  CalculateWaypoints();
  if (currentState == MyState::waiting) {
    nextEnemy = stageClock() + emissionRate;
    currentState = MyState::on;
  }
}

void EnemyEmitter::onFrame() {
  if (enemyOnScreen > 0) CalculateWaypoints();
  if (currentState != MyState::on || !(stageClock() > nextEnemy)) return;
  // Counted from now and not from the missed due time, so a late frame shifts the rest instead of
  // bunching members: due at 10.5 but spawned at 10.52, the next is due at 11.02.
  nextEnemy = stageClock() + emissionRate;
  EmenyFollowWaypoints* model = enemy.get();
  if (!model || enemyCount >= static_cast<int32_t>(enemies.size())) return;
  engine::SceneObject& member =
      world().clone(model->object(), node().position(), glm::identity<engine::quat>());
  enemies[static_cast<size_t>(enemyCount)] = &member;
  // Members become siblings of the wave, not children; as children they would be taken for
  // waypoints by CalculateWaypoints.
  member.node().setParent(node().parent(), true);
  // The wave's speeds replace whatever the template carried.
  if (auto* follower = member.getComponent<EmenyFollowWaypoints>()) {
    follower->myEnemyEmitter = this;
    follower->speed = enemySpeed;
    follower->rotationSpeed = enemyRotationSpeed;
  }
  if (auto* e = member.getComponent<Enemy>()) e->myEnemyEmitter = this;
  enemyCount += 1;
  enemyOnScreen += 1;
  if (enemyCount == enemyNumber) currentState = MyState::off;
}

// Returns the count after raising it: three members worth 100 each pay 100, 200 and 300.
int32_t EnemyEmitter::CalculateChainScore() { return ++enemyDestroyed; }

// Relies on CalculateChainScore having counted the same kill already. A member that leaves without
// being counted keeps the result false for the rest of the run.
bool EnemyEmitter::ChainDestroyed() {
  enemyOnScreen -= 1;
  return enemyNumber == enemyDestroyed;
}

}  // namespace shmup
