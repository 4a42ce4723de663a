// A boss's destroyable part: active with its tactic, invulnerable and whole while idle, and the
// only way damage reaches the boss.
#include "game/enemies/BossElement.h"

#include "engine/reflect/TypeOf.h"
#include "game/enemies/Boss.h"
#include "game/enemies/Emitter.h"

#include <algorithm>

namespace shmup {

void BossElement::describe(engine::Describe<BossElement>& d) {
  d.field("myBoss", &BossElement::myBoss)
      .field("objToActivate", &BossElement::objToActivate)
      .call("ResetMe", &BossElement::ResetMe)
      .call("ActiveteMe", &BossElement::ActiveteMe);
}

std::string BossElement::contentError() const {
  if (!myBoss) return "a boss element needs myBoss";
  return {};
}

const Enemy* BossElement::elementBoss() const { return myBoss.get(); }

void BossElement::onStart() {
  Enemy::onStart();
  enemyType = EnemyType::bossElement;
  deactivateMeWhenDestroyed = true;
  ResetMe();
}

void BossElement::ResetMe() {
  vulnerable = false;
  destroyable = false;
  RestoreMe();
  for (auto& ref : objToActivate) {
    engine::SceneObject* o = ref.get();
    if (!o) continue;
    o->setActive(false);
    if (Emitter* gun = o->getComponent<Emitter>()) gun->StartMe();
  }
}

void BossElement::ActiveteMe() {
  vulnerable = true;
  destroyable = true;
  RestoreMe();
  if (engine::SceneObject* c = avatarColliderObj.get()) c->setActive(true);
  for (auto& o : objToActivate)
    if (o) o->setActive(true);
}

void BossElement::TakeDamage(float damage) {
  // a destroyed element hit again in the same step must not count as destroyed twice
  if (dying || !vulnerable) return;
  const float d = std::min(hp, damage);
  Enemy::TakeDamage(d);
  Boss* boss = myBoss.get();
  if (!boss) return;
  boss->TakeDamage(d);
  if (boss->nextTacticTrigger != NextTacticTrigger::bossElemetsDestroyed || hp > 0) return;
  // only an element of the running tactic counts towards ending it; one left alive from an
  // earlier tactic would otherwise end the current one with its own elements untouched
  const auto& current = boss->tactics[static_cast<size_t>(boss->currentTactic)].bossElements;
  if (std::none_of(current.begin(), current.end(),
                   [this](const auto& e) { return e.get() == this; }))
    return;
  boss->bossElementsToDamageInThisTactic -= 1;
  boss->CheckIfChangeTactic();
}

}  // namespace shmup
