// Mines: the three triggers, the pulsing countdown, the one explosion through the gun group,
// and re-arming at a restart in place.
#include "game/enemies/Mine.h"

#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/enemies/EmitterGroup.h"
#include "game/play/Stage.h"

#include <glm/geometric.hpp>

#include <limits>

namespace shmup {

// Runs the mine on two flags: mineActive lets onFrame work, and mineTriggered marks the countdown.
// The timer, the distance check and a hit all lead to TriggerMine, which schedules MineExplode.
// The explosion wakes the gun group and clears mineActive, so the mine stays spent until RestoreMe
// arms it again.
void Mine::describe(engine::Describe<Mine>& d) {
  d.field("damageTriggerMine", &Mine::damageTriggerMine)
      .field("mineType", &Mine::mineType)
      .field("proximityTrigger", &Mine::proximityTrigger)
      .field("timerTrigger", &Mine::timerTrigger)
      .field("startTime", &Mine::startTime)
      .field("mineActive", &Mine::mineActive)
      .field("mineTriggered", &Mine::mineTriggered)
      .field("triggerColor", &Mine::triggerColor)
      .field("explosionDelay", &Mine::explosionDelay)
      .field("emitterGroup", &Mine::emitterGroup)
      .call("TriggerMine", &Mine::TriggerMine)
      .call("MineExplode", &Mine::MineExplode)
      .call("Shot", &Mine::Shot);
}

std::string Mine::contentError() const {
  if (!emitterGroup) return "a mine needs an emitterGroup (the guns its explosion fires)";
  return {};
}

void Mine::onStart() {
  Enemy::onStart();
  enemyType = EnemyType::mine;
  mineActive = true;
}

void Mine::onVisible() {
  seen_ = true;
  // Seen at stage time 12 with a timerTrigger of 3, the mine triggers once the time passes 15.
  // With no timerTrigger, startTime keeps its set value and is itself the moment to pass.
  if (timerTrigger > 0) startTime = static_cast<float>(engine::Time::stageTime());
}

void Mine::onFrame() {
  if (!mineActive) return;
  if (mineTriggered) {
    maxPulses = std::numeric_limits<float>::infinity();
    PulseColor(triggerColor, 0.5f);
    return;
  }
  if (mineType == MineType::timer) {
    if (timerTrigger > 0 && !seen_) return;
    if (engine::Time::stageTime() > static_cast<double>(startTime) + timerTrigger) TriggerMine();
  } else {
    engine::Node* player = play::Stage::of(world()).player();
    if (player && glm::distance(player->position(), node().position()) < proximityTrigger)
      TriggerMine();
  }
}

void Mine::TriggerMine() {
  // A hit can arrive during the countdown; without this test it would schedule a second explosion.
  if (mineTriggered) return;
  mineTriggered = true;
  invoke("MineExplode", explosionDelay);
}

void Mine::TakeDamage(float damage) {
  Enemy::TakeDamage(damage);
  // hp is read after the base class has applied the hit, so a killing hit starts no countdown.
  if (damage > 0 && damageTriggerMine && hp > 0) TriggerMine();
}

void Mine::MineExplode() {
  // destroyed by a hit during its countdown: it died as an enemy and fires nothing
  if (dying) return;
  // An explosion that falls due while the stage is not playing is dropped, not postponed.
  if (!play::Stage::of(world()).playing()) return;
  mineTriggered = false;
  if (EmitterGroup* g = emitterGroup.get()) {
    // set before the group's object wakes, so a group starting up passes them to its guns
    g->blastOnlyOnce = true;
    g->canShot = true;
    g->object().setActive(true);
    g->Shot();
  }
  mineActive = false;
  if (engine::SceneObject* c = avatarColliderObj.get()) c->setActive(false);
}

void Mine::Shot() {
  if (EmitterGroup* g = emitterGroup.get()) g->Shot();
}

void Mine::RestoreMe() {
  Enemy::RestoreMe();
  // Drops an explosion still pending from before the restart, which would otherwise go off in the
  // restored mine.
  cancelInvoke();
  if (engine::SceneObject* c = avatarColliderObj.get()) c->setActive(true);
  mineActive = true;
  mineTriggered = false;
  seen_ = false;
  if (EmitterGroup* g = emitterGroup.get()) {
    g->object().setActive(false);
    g->ResetMe();
  }
}

}  // namespace shmup
