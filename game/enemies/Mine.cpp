// Mines: the three triggers, the pulsing countdown, the one explosion through the gun group,
// and re-arming at a restart in place.
#include "game/enemies/Mine.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/stage/ByName.h"
#include "game/stage/SceneManager.h"

#include <glm/geometric.hpp>

#include <limits>

namespace shmup {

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

engine::Behaviour* Mine::group() {
  engine::Behaviour* g = emitterGroup.get();
  if (!g) return nullptr;
  // a reference to the group's object names its first behaviour, which may be another one
  if (engine::Component* c = findComponentOfType(g->object(), "EmitterGroup"))
    if (auto* b = dynamic_cast<engine::Behaviour*>(c)) return b;
  return g;
}

void Mine::onStart() {
  Enemy::onStart();
  enemyType = EnemyType::mine;
  mineActive = true;
}

void Mine::onVisible() {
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
    if (engine::Time::stageTime() > static_cast<double>(startTime) + timerTrigger) TriggerMine();
  } else {
    SceneManager* sm = SceneManager::instance();
    engine::Node* player = sm ? sm->playerTransform.get() : nullptr;
    if (player && glm::distance(player->position(), node().position()) < proximityTrigger)
      TriggerMine();
  }
}

void Mine::TriggerMine() {
  if (mineTriggered) return;
  mineTriggered = true;
  invoke("MineExplode", explosionDelay);
}

void Mine::TakeDamage(float damage) {
  Enemy::TakeDamage(damage);
  if (damage > 0 && damageTriggerMine && hp > 0) TriggerMine();
}

void Mine::MineExplode() {
  // destroyed by a hit during its countdown: it died as an enemy and fires nothing
  if (dying) return;
  if (!SceneManager::playing()) return;
  mineTriggered = false;
  if (engine::Behaviour* g = group()) {
    // set before the group's object wakes, so a group starting up passes them to its guns
    setBoolField(*g, "blastOnlyOnce", true);
    setBoolField(*g, "canShot", true);
    g->object().setActive(true);
    if (!callByName(*g, "Shot"))
      engine::log::error("Mine: {}: {} has no operation Shot", object().path(), g->type().name);
  }
  mineActive = false;
  if (engine::SceneObject* c = avatarColliderObj.get()) c->setActive(false);
}

void Mine::Shot() {
  if (engine::Behaviour* g = group()) callByName(*g, "Shot");
}

void Mine::RestoreMe() {
  Enemy::RestoreMe();
  cancelInvoke();
  if (engine::SceneObject* c = avatarColliderObj.get()) c->setActive(true);
  mineActive = true;
  mineTriggered = false;
  if (engine::Behaviour* g = group()) {
    g->object().setActive(false);
    callByName(*g, "ResetMe");
  }
}

}  // namespace shmup
