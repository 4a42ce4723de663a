// Enemy base: damage, flash, destruction with score, and restoration at a restart in place.
#include "game/enemies/Enemy.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Sequence.h"
#include "engine/math/Interpolation.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "game/enemies/EnemyEmitter.h"
#include "game/play/PermamentElementOnMap.h"
#include "game/play/Ship.h"
#include "game/play/Stage.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace shmup {

using engine::Color;

// Handles a hit from first flash to removal. TakeDamage starts the flash and the sound, lowers hp
// and hands over to DestroyMe, which pays score and time, removes the object, spawns the explosion
// and settles the wave's chain. The dying flag, set there, shuts out further hits until RestoreMe
// clears it. onStart must run before RestoreMe, because it records the startHp that a restore
// brings back. Contact takes another path: onTrigger passes the other object to Touched, which
// hits the player's ship and costs the enemy nothing.
void Enemy::describe(engine::Describe<Enemy>& d) {
  d.field("vulnerable", &Enemy::vulnerable)
      .field("destroyable", &Enemy::destroyable)
      .field("dying", &Enemy::dying)
      .field("hp", &Enemy::hp)
      .field("startHp", &Enemy::startHp)
      .field("damageColor", &Enemy::damageColor)
      .field("score", &Enemy::score)
      .field("timeBonus", &Enemy::timeBonus)
      .field("avatarColliderObj", &Enemy::avatarColliderObj)
      .field("avatarRenderer", &Enemy::avatarRenderer)
      .field("avatarOriginalColor", &Enemy::avatarOriginalColor)
      .field("explosionObj", &Enemy::explosionObj)
      .field("enemyType", &Enemy::enemyType)
      .field("myEnemyEmitter", &Enemy::myEnemyEmitter)
      .field("deactivateMeWhenDestroyed", &Enemy::deactivateMeWhenDestroyed)
      .field("myAudioClip", &Enemy::myAudioClip)
      .field("getHitAudioFx", &Enemy::getHitAudioFx)
      .field("myAudioSource", &Enemy::myAudioSource)
      .field("isFlashing", &Enemy::isFlashing)
      .field("maxPulses", &Enemy::maxPulses)
      .call("TakeDamage", &Enemy::TakeDamage)
      .call("DestroyMe", &Enemy::DestroyMe)
      .call("RestoreMe", &Enemy::RestoreMe)
      .call("PlayGetHit", &Enemy::PlayGetHit);
}

void Enemy::onStart() {
  myAudioSource = getComponent<engine::AudioSource>();
  if (engine::Renderer* r = avatarRenderer.get()) {
    engine::Material& m = r->material();
    // A material without _Color leaves avatarOriginalColor at its set value, which FlashColor
    // later fades towards.
    if (m.hasProperty("_Color")) avatarOriginalColor = m.getColor("_Color");
    if (engine::Shader* standard = engine::Shader::find("Standard")) m.setShader(standard);
  }
  // Such an enemy has to be switched off rather than destroyed, or RestoreMe would have nothing to
  // bring back.
  if (getComponent<PermamentElementOnMap>()) deactivateMeWhenDestroyed = true;
  startHp = hp;
  dying = false;
}

void Enemy::Touched(engine::SceneObject& other) {
  if (!other.compareTag("Player")) return;
  // The tag only tells that something of the player's touched; the hit goes to the ship on the
  // stage's player node, whichever object made the contact.
  engine::Node* player = play::Stage::of(world()).player();
  if (!player) return;
  if (auto* ship = player->object().getComponent<Ship>()) ship->HitMe();
}

void Enemy::TakeDamage(float damage) {
  if (dying || !vulnerable) return;
  if (avatarRenderer) startSequence(FlashColor(damageColor, 10.f));
  PlayGetHit();
  hp -= damage;
  // hp may fall below zero: 3 hit for 5 leaves -2. With destroyable false the enemy lives on and
  // keeps taking hits.
  if (hp <= 0 && destroyable) DestroyMe();
}

void Enemy::setEmission(Color c) {
  if (engine::Renderer* r = avatarRenderer.get()) r->material().setColor("_EmissionColor", c);
}

engine::Sequence Enemy::FlashColor(Color targetColor, float smooth) {
  // One flash at a time: a hit during a flash does not restart it, so two sequences never write
  // the emission against each other.
  if (isFlashing || !avatarRenderer) co_return;
  isFlashing = true;
  Color working{0, 0, 0, 1};
  setEmission(working);
  for (;;) {
    // Covers a share of the remaining distance, so it nears the target without quite landing;
    // hence the threshold below. With smooth 10 and frames of 0.02 s the share is 0.2: from black
    // to pure red the distance goes 0.8, 0.64, 0.512, 0.41, and the fourth frame snaps to the
    // target. The clamp stops a long frame from overshooting.
    float f = engine::clamp01(engine::Time::deltaTime() * smooth);
    working = working + (targetColor - working) * f;
    setEmission(working);
    if (glm::distance(working, targetColor) <= 0.5f) {
      setEmission(targetColor);
      break;
    }
    co_await engine::nextFrame();
  }
  for (;;) {
    float f = engine::clamp01(engine::Time::deltaTime() * smooth);
    // The way back heads for the body colour, not black; once within 0.1 of it the emission is cut
    // to black.
    working = working + (avatarOriginalColor - working) * f;
    setEmission(working);
    co_await engine::nextFrame();
    if (glm::distance(working, avatarOriginalColor) <= 0.1f) {
      setEmission(Color{0, 0, 0, 1});
      break;
    }
  }
  isFlashing = false;
}

void Enemy::PulseColor(Color color, float maxIntensity) {
  if (maxPulses <= 0) {
    setEmission(Color{0, 0, 0, 1});
    return;
  }
  // The extra 0.1 lifts the wave's peak above maxIntensity, so frames near the top can pass the
  // test below and use up maxPulses.
  float top = maxIntensity + 0.1f;
  float e = engine::triangleWave(static_cast<float>(2.0 * engine::Time::time()), 0.f, top);
  if (e >= maxIntensity) maxPulses -= 1;
  setEmission(color * engine::linearToGamma(e));
}

void Enemy::PlayGetHit() {
  engine::AudioSource* source = myAudioSource.get();
  if (myAudioClip == MyAudioClip::Mute || !source) return;
  play::Stage& stage = play::Stage::of(world());
  engine::AudioClip* clip = nullptr;
  if (myAudioClip == MyAudioClip::Custom)
    clip = getHitAudioFx.get();
  else if (StageHub* hub = stage.hub())
    clip = hub->hubEnemyHitSfx();
  if (clip) source->playOneShot(clip, stage.effectsVolume());
}

void Enemy::DestroyMe() {
  dying = true;
  int points = score;
  EnemyEmitter* wave = myEnemyEmitter.get();
  // counting this kill first: the k-th member of a wave destroyed pays k times its score
  if (wave) points *= wave->CalculateChainScore();
  play::Stage& stage = play::Stage::of(world());
  if (StageHub* hub = stage.hub(); points >= 1 && hub) hub->GainScore(points, node());
  StageTimer* tm = stage.timer();
  if (tm && tm->timerInUse() && timeBonus > 0) tm->GainTime(timeBonus, node().position());
  if (deactivateMeWhenDestroyed) {
    object().setActive(false);
    if (engine::SceneObject* c = avatarColliderObj.get()) c->setActive(false);
  } else {
    world().destroy(object());
  }
  if (engine::SceneObject* fx = explosionObj.get()) {
    // The explosion takes the pose of the visible body, which may sit apart from the enemy's own
    // node.
    if (engine::Renderer* r = avatarRenderer.get())
      world().clone(*fx, r->node().position(), r->node().rotation());
    else
      world().clone(*fx, node().position(), node().rotation());
  }
  if (wave && wave->chainBonus) {
    if (wave->ChainDestroyed())
      world().clone(*wave->chainBonus, node().position(), glm::identity<engine::quat>());
  }
}

void Enemy::RestoreMe() {
  // The renderer is a precondition for the whole restore: without it hp, dying and the active
  // state stay as they are.
  if (!avatarRenderer) return;
  hp = startHp;
  dying = false;
  setEmission(Color{0, 0, 0, 1});
  // A flash cut short never reaches its own clearing of this flag, and a flag left set would block
  // later flashes.
  isFlashing = false;
  object().setActive(true);
  if (engine::SceneObject* c = avatarColliderObj.get()) c->setActive(true);
}

void Enemy::onTrigger(engine::Volume& other) { Touched(other.object()); }

}  // namespace shmup
