// The boss fight: intro, transformations and tactics, damage effects, death and the win, and
// the reset that returns it to idle at a restart in place.
#include "game/enemies/Boss.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/enemies/BossElement.h"
#include "game/play/Settings.h"
#include "game/play/Stage.h"

#include <fmt/format.h>

namespace shmup {

// Runs a boss as a chain of steps: ActivateMe starts PlayIntro, which leads to
// PlayTransformationAnim and then ActivateCurrentTactic, with timed invokes bridging the clip
// lengths. From there damage drives the fight, because TakeDamage calls CheckIfChangeTactic, which
// can advance currentTactic and re-enter the chain at the transformation. The flags vulnerable and
// tranformationIsPlaying gate these steps, and both must be put back when a step is cut short. Hit
// points are a pool summed from the elements in onStart, so that has to run before activation.
// DestroyMe ends in PlayDie and the stage's win, while ResetMe returns everything to idle.
void Boss::tactic::describe(engine::Describe<tactic>& d) {
  d.field("hpTrigger", &tactic::hpTrigger)
      .field("transformationAnim", &tactic::transformationAnim)
      .field("tacticAnimTransitionDuration", &tactic::tacticAnimTransitionDuration)
      .field("tacticAnim", &tactic::tacticAnim)
      .field("bossElements", &tactic::bossElements);
}

void Boss::damageFx::describe(engine::Describe<damageFx>& d) {
  d.field("hpTrigger", &damageFx::hpTrigger)
      .field("triggred", &damageFx::triggred)
      .field("objFx", &damageFx::objFx);
}

void Boss::describe(engine::Describe<Boss>& d) {
  d.field("bossName", &Boss::bossName)
      .field("bossNameText", &Boss::bossNameText)
      .field("secondaryAnim", &Boss::secondaryAnim)
      .field("introAnimation", &Boss::introAnimation)
      .field("dieAnimation", &Boss::dieAnimation)
      .field("nextTacticTrigger", &Boss::nextTacticTrigger)
      .field("bossElementsToDamageInThisTactic", &Boss::bossElementsToDamageInThisTactic)
      .field("tactics", &Boss::tactics)
      .field("currentTactic", &Boss::currentTactic)
      .field("damageFxs", &Boss::damageFxs)
      .field("tranformationIsPlaying", &Boss::tranformationIsPlaying)
      .field("anim", &Boss::anim)
      .field("startPosition", &Boss::startPosition)
      .field("movableElements", &Boss::movableElements)
      .field("originalPositions", &Boss::originalPositions)
      .field("originalRotations", &Boss::originalRotations)
      .field("hpSlider", &Boss::hpSlider)
      .field("hpGui", &Boss::hpGui)
      .call("ActivateMe", &Boss::ActivateMe)
      .call("ResetMe", &Boss::ResetMe)
      .call("CheckIfChangeTactic", &Boss::CheckIfChangeTactic)
      .call("FxCheck", &Boss::FxCheck)
      .call("PlayIntro", &Boss::PlayIntro)
      .call("PlayTransformationAnim", &Boss::PlayTransformationAnim)
      .call("EndTranformation", &Boss::EndTranformation)
      .call("ActivateCurrentTactic", &Boss::ActivateCurrentTactic)
      .call("PlayDie", &Boss::PlayDie);
}

// Stops at the first problem found. A null first element in the second tactic gives
// "tactics/1/bossElements/0 names no BossElement". PlayIntro and PlayTransformationAnim index
// tactics without a check, so a non-empty list is a precondition of the fight.
std::string Boss::contentError() const {
  if (tactics.empty()) return "a boss needs at least one entry in tactics";
  for (size_t t = 0; t < tactics.size(); ++t)
    for (size_t e = 0; e < tactics[t].bossElements.size(); ++e)
      if (!tactics[t].bossElements[e])
        return fmt::format("tactics/{}/bossElements/{} names no BossElement", t, e);
  return {};
}

namespace {
// Clips are registered and played under their own names.
void addClip(engine::Animation* player, const engine::Asset<engine::AnimationClip>& clip) {
  if (player && clip) player->addClip(clip.get(), clip->name);
}
// Gives the log a valid string when there is no clip. The pointer belongs to the clip's name, so
// it must not outlive the clip.
const char* clipName(const engine::Asset<engine::AnimationClip>& clip) {
  return clip ? clip->name.c_str() : "";
}
}  // namespace

void Boss::onStart() {
  Enemy::onStart();
  enemyType = EnemyType::boss;
  if (bossNameText) bossNameText->setText(bossName);
  deactivateMeWhenDestroyed = true;

  originalPositions.clear();
  originalRotations.clear();
  // A null entry still pushes a placeholder, which keeps the three lists index-aligned for
  // ResetMe.
  for (auto& n : movableElements) {
    originalPositions.push_back(n ? n->localPosition() : engine::vec3{0});
    originalRotations.push_back(n ? n->localRotation() : engine::quat{1, 0, 0, 0});
  }

  tranformationIsPlaying = false;
  anim = getComponent<engine::Animation>();

  startHp = 0;
  // Each clip goes to the player that later runs it by name: intro and tactic clips to anim,
  // transformation and death clips to secondaryAnim.
  addClip(anim.get(), introAnimation);
  addClip(secondaryAnim.get(), dieAnimation);
  for (tactic& t : tactics) {
    addClip(secondaryAnim.get(), t.transformationAnim);
    // An element listed in two tactics counts twice: 50 hp listed in both adds 100 to startHp.
    for (auto& e : t.bossElements)
      if (e) startHp += e->hp;
    addClip(anim.get(), t.tacticAnim);
  }

  hp = startHp;
  // Hits are ignored until PlayTransformationAnim opens the boss to damage.
  vulnerable = false;
  startPosition = node().position();
  if (StageHub* stage = play::Stage::of(world()).hub()) stage->AddPiece(PieceRole::boss, *this);
}

void Boss::onFrame() {
  if (hpGui && hpGui->activeSelf() && hpSlider) hpSlider->setValue(hp);
}

void Boss::ActivateMe() {
  if (hpSlider) hpSlider->setMaxValue(startHp);
  if (hpGui) hpGui->setActive(true);
  currentTactic = 0;
  PlayIntro();
}

void Boss::PlayIntro() {
  engine::log::info("PlayIntro()");
  if (!introAnimation || !anim) {
    PlayTransformationAnim();
    return;
  }
  vulnerable = false;
  destroyable = false;
  anim->wrapMode = engine::WrapMode::Once;
  if (tactics[0].tacticAnim) anim->setClip(tactics[0].tacticAnim.get());
  anim->play(introAnimation->name);
  // The string has to match the method name listed in describe, so a rename must change both.
  invoke("PlayTransformationAnim", introAnimation->length);
}

// Entered from the intro's timer, directly when there is no intro, or from nextTactic. Damage
// counts from here on, even while the transformation clip runs, but tactic changes wait for its
// end.
void Boss::PlayTransformationAnim() {
  engine::log::info("PlayTransformationAnim");
  if (tranformationIsPlaying) return;
  vulnerable = true;
  destroyable = true;
  const tactic& t = tactics[static_cast<size_t>(currentTactic)];
  if (!t.transformationAnim || !secondaryAnim) {
    ActivateCurrentTactic();
    return;
  }
  engine::log::info("PlayIntro: {} = {}", currentTactic, t.transformationAnim->name);
  tranformationIsPlaying = true;
  secondaryAnim->wrapMode = engine::WrapMode::Once;
  secondaryAnim->setClip(t.transformationAnim.get());
  secondaryAnim->play();
  invoke("EndTranformation", t.transformationAnim->length);
}

void Boss::EndTranformation() {
  engine::log::info("EndTranformation()");
  tranformationIsPlaying = false;
  ActivateCurrentTactic();
}

void Boss::ActivateCurrentTactic() {
  if (tranformationIsPlaying) return;
  tactic& t = tactics[static_cast<size_t>(currentTactic)];
  // Refilled at each tactic start. A tactic without elements starts at zero, so the next hit moves
  // the fight on.
  if (nextTacticTrigger == NextTacticTrigger::bossElemetsDestroyed)
    bossElementsToDamageInThisTactic = static_cast<int32_t>(t.bossElements.size());
  engine::log::info("Boss start tactic: {} = {}", currentTactic, clipName(t.tacticAnim));
  if (anim && t.tacticAnim) {
    anim->wrapMode = engine::WrapMode::Loop;
    anim->setClip(t.tacticAnim.get());
    anim->crossFade(t.tacticAnim->name, t.tacticAnimTransitionDuration);
  }
  for (auto& e : t.bossElements)
    if (e) e->ActiveteMe();
}

void Boss::TakeDamage(float damage) {
  if (!vulnerable) return;
  // The check sees the hit points from before this hit. With startHp 200, hp 110 and a trigger at
  // 50, a hit of 20 is checked at 55% and leaves 90; the following hit is checked at 45% and
  // changes the tactic.
  CheckIfChangeTactic();
  hp -= damage;
  if (hp <= 0 && destroyable) DestroyMe();
}

void Boss::nextTactic() {
  currentTactic += 1;
  PlayTransformationAnim();
}

void Boss::CheckIfChangeTactic() {
  if (tranformationIsPlaying) return;
  float percentage = startHp > 0 ? hp * 100 / startHp : 0;
  // the damage effects show in the last tactic too, each at its threshold, not all at death
  FxCheck(percentage);
  // Keeps the index below in range: with three tactics, currentTactic 2 gives 3 >= 3 and the last
  // tactic stays.
  if (currentTactic + 1 >= static_cast<int32_t>(tactics.size())) return;
  const float next = tactics[static_cast<size_t>(currentTactic) + 1].hpTrigger;
  if (nextTacticTrigger == NextTacticTrigger::percentualHp) {
    engine::log::info("hp {}%   <= {}", percentage, next);
    if (percentage <= next) nextTactic();
  } else if (bossElementsToDamageInThisTactic == 0) {
    nextTactic();
  }
}

void Boss::FxCheck(float percentage) {
  for (damageFx& fx : damageFxs) {
    // Fires at or below the threshold, so a trigger of 50 fires at exactly 50%. The latch holds
    // until ResetMe clears it.
    if (fx.triggred || fx.hpTrigger < percentage) continue;
    fx.triggred = true;
    for (auto& o : fx.objFx)
      if (o) o->setActive(true);
  }
}

void Boss::DestroyMe() {
  Enemy::DestroyMe();
  settings::vibrate(1.f, 0.8f);
  vulnerable = false;
  PlayDie();
  // Shows the effects whose thresholds the final hit skipped, since TakeDamage checked the
  // percentage before subtracting.
  FxCheck(0);
}

void Boss::PlayDie() {
  StageHub* stage = play::Stage::of(world()).hub();
  // Without a death clip or its player there is nothing to wait for, so the win comes at once;
  // otherwise it is delayed by the clip's length.
  if (!dieAnimation || !secondaryAnim) {
    if (stage) stage->Win();
    return;
  }
  object().setActive(true);
  if (stage) stage->setHubStatus(SceneStatus::sceneEnd);
  secondaryAnim->wrapMode = engine::WrapMode::Once;
  secondaryAnim->play(dieAnimation->name);
  if (stage) stage->WinAfter(dieAnimation->length);
}

void Boss::ResetMe() {
  engine::log::info("Boss reset");
  object().setActive(true);
  // Drops a pending PlayTransformationAnim or EndTranformation, which would otherwise start a
  // tactic on the idle boss.
  cancelInvoke();
  // a win still due from a death clip of the attempt being restarted must not end the new one
  if (StageHub* stage = play::Stage::of(world()).hub()) stage->CancelWin();
  // The cancelled EndTranformation can no longer clear this flag, and left set it would make
  // PlayTransformationAnim return early in the next attempt.
  tranformationIsPlaying = false;

  if (hpGui) hpGui->setActive(false);
  currentTactic = 0;
  if (anim) anim->stop();
  if (secondaryAnim) secondaryAnim->stop();

  if (hpSlider) hpSlider->setMaxValue(startHp);
  hp = startHp;
  vulnerable = false;
  node().setPosition(startPosition);

  for (damageFx& fx : damageFxs) {
    fx.triggred = false;
    for (auto& o : fx.objFx)
      if (o) o->setActive(false);
  }
  for (tactic& t : tactics)
    for (auto& e : t.bossElements)
      if (e) e->ResetMe();
  // Runs after every element has been reset, so the first tactic's elements end up active whatever
  // their reset did.
  if (!tactics.empty())
    for (auto& e : tactics[0].bossElements)
      if (e) e->object().setActive(true);
  // Bounded by both lists, because the saved poses are empty until onStart has filled them.
  for (size_t i = 0; i < movableElements.size() && i < originalPositions.size(); ++i) {
    if (engine::Node* n = movableElements[i].get()) {
      n->setLocalPosition(originalPositions[i]);
      n->setLocalRotation(originalRotations[i]);
    }
  }
}

}  // namespace shmup
