// The ship's lives, hits, respawn flight and invulnerable spell.
#include "game/stage/PlayerShip.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Format.h"
#include "engine/math/Interpolation.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/arsenal/Arsenal.h"
#include "game/play/Settings.h"
#include "game/play/Wallet.h"
#include "game/stage/PlayerController.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TimerManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

namespace shmup {

void PlayerShip::describe(engine::Describe<PlayerShip>& d) {
  d.field("startLives", &PlayerShip::startLives)
      .field("currentLives", &PlayerShip::currentLives)
      .field("livesFromWallet", &PlayerShip::livesFromWallet)
      .field("boughtLives", &PlayerShip::boughtLives)
      .field("livesUI", &PlayerShip::livesUI)
      .field("invulnerabilityDuration", &PlayerShip::invulnerabilityDuration)
      .field("invulnerable", &PlayerShip::invulnerable)
      .field("avatarCollider", &PlayerShip::avatarCollider)
      .field("boundCollider", &PlayerShip::boundCollider)
      .field("avatarRenderer", &PlayerShip::avatarRenderer)
      .field("avatarOriginalColor", &PlayerShip::avatarOriginalColor)
      .field("invulnerableColor", &PlayerShip::invulnerableColor)
      .field("respawnSpeed", &PlayerShip::respawnSpeed)
      .field("respawnPoint", &PlayerShip::respawnPoint)
      .field("myTransform", &PlayerShip::myTransform)
      .field("respawnAnimationOn", &PlayerShip::respawnAnimationOn)
      .field("startPoint", &PlayerShip::startPoint)
      .field("explosionFx", &PlayerShip::explosionFx)
      .field("playerController", &PlayerShip::playerController)
      .field("arsenal", &PlayerShip::arsenal)
      .call("HitMe", &PlayerShip::HitMe)
      .call("RestartMe", &PlayerShip::RestartMe)
      .call("GainLives", &PlayerShip::GainLives)
      .call("UpdateUI", &PlayerShip::UpdateUI)
      .call("InvulnerabilityOff", &PlayerShip::InvulnerabilityOff)
      .call("GameOver", &PlayerShip::GameOver);
}

void PlayerShip::setModelColour(bool invulnerableLook) {
  for (size_t i = 0; i < modelRenderers_.size(); ++i) {
    engine::Renderer* r = modelRenderers_[i].get();
    if (!r) continue;
    engine::Color c = modelColours_[i];
    if (invulnerableLook) c.a *= 0.5f;
    r->material().setColor(c);
  }
}

void PlayerShip::blink() {
  // lost, the ship waits out of sight for the game over: nothing to show
  const bool blinking = invulnerable && currentLives >= 1;
  const bool shown = !blinking || std::fmod(static_cast<float>(engine::Time::stageTime()),
                                            2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
  for (auto& ref : modelRenderers_)
    if (engine::Renderer* r = ref.get(); r && r->enabled() != shown) r->setEnabled(shown);
}

void PlayerShip::onStart() {
  myTransform = &node();
  playerController = getComponent<PlayerController>();
  arsenal = getComponent<Arsenal>();
  // The model may be drawn by the avatar's own renderer or by its children's (the stage's ship
  // is a hull, a cockpit and engines below an avatar that only carries the hit volume); the
  // invulnerable look goes on every one of them. Particle effects keep their own look.
  modelRenderers_.clear();
  modelColours_.clear();
  if (avatarCollider) {
    std::vector<engine::Renderer*> found;
    avatarCollider->object().getComponentsInChildren<engine::Renderer>(found, true);
    for (engine::Renderer* r : found) {
      if (dynamic_cast<engine::ParticleSystem*>(r)) continue;
      modelRenderers_.emplace_back(r);
      modelColours_.push_back(r->material().getVector("_Color"));
    }
  }
  avatarRenderer =
      modelRenderers_.empty() ? engine::Ref<engine::Renderer>() : modelRenderers_.front();
  if (avatarRenderer) avatarOriginalColor = modelColours_.front();
  invulnerableColor = avatarOriginalColor;
  invulnerableColor.a *= 0.5f;
  RestartMe();
}

void PlayerShip::RestartMe() {
  // a game over or the end of a spell still pending from the run before would land in this one
  cancelInvoke("GameOver");
  cancelInvoke("InvulnerabilityOff");
  if (playerController) playerController->InputOnOff(false);
  // the wallet is read at every start: a life lost in the run before is gone from it
  boughtLives = livesFromWallet ? wallet::amount(Currency::lives) : 0;
  currentLives = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{startLives} + boughtLives, INT32_MIN, INT32_MAX));
  if (arsenal) arsenal->currentMainEmitterLevel = 0;
  UpdateUI();
  node().setPosition(respawnPoint->position());
  invulnerable = true;
  setModelColour(true);
  if (avatarCollider) avatarCollider->setEnabled(false);
  if (boundCollider) boundCollider->setEnabled(false);
  respawnAnimationOn = true;
}

void PlayerShip::HitMe() {
  if (play::Stage::of(world()).status() != SceneStatus::Playing || invulnerable) return;
  if (HitAbsorber* guard = object().getComponent<HitAbsorber>(); guard && guard->AbsorbHit())
    return;
  engine::log::info("player lose a live");
  settings::vibrate(0.7f, 0.3f);
  currentLives -= 1;
  if (SceneManager* m = SceneManager::in(world())) m->livesLost += 1;
  spendLostBoughtLives();
  UpdateUI();
  invulnerable = true;
  if (arsenal) arsenal->ResetChargeBar();
  if (playerController) playerController->InputOnOff(false);
  if (arsenal) arsenal->currentMainEmitterLevel = 0;
  if (TimerManager* timer = TimerManager::in(world())) timer->pauseTime = true;
  if (explosionFx) {
    engine::SceneObject& fx =
        world().clone(*explosionFx, node().position(), engine::quat(1, 0, 0, 0));
    fx.node().setParent(respawnPoint.get(), true);
  }
  node().setPosition(respawnPoint->position());
  if (currentLives < 1) {
    invoke("GameOver", 0.5f);
    return;
  }
  setModelColour(true);
  if (avatarCollider) avatarCollider->setEnabled(false);
  if (boundCollider) boundCollider->setEnabled(false);
  respawnAnimationOn = true;
}

void PlayerShip::onFrame() {
  if (play::Stage::of(world()).status() != SceneStatus::Playing)
    return;  // the model keeps its look
  blink();
  if (!respawnAnimationOn) return;
  const engine::vec3 target = startPoint->position();
  node().setPosition(
      engine::moveTowards(node().position(), target, respawnSpeed * engine::Time::deltaTime()));
  TimerManager* timer = TimerManager::in(world());
  if (timer) timer->pauseTime = true;
  if (glm::distance(target, node().position()) < 0.01f) {
    respawnAnimationOn = false;
    if (boundCollider) boundCollider->setEnabled(true);
    if (playerController) playerController->InputOnOff(true);
    invoke("InvulnerabilityOff", invulnerabilityDuration);
    if (timer) timer->pauseTime = false;
  }
}

void PlayerShip::InvulnerabilityOff() {
  invulnerable = false;
  if (avatarCollider) avatarCollider->setEnabled(true);
  setModelColour(false);
  blink();
}

void PlayerShip::InvulnerableFor(float seconds) {
  invulnerable = true;
  invoke("InvulnerabilityOff", seconds);
}

void PlayerShip::GameOver() {
  if (SceneManager* manager = SceneManager::in(world())) manager->GameOver();
}

void PlayerShip::GainLives(int32_t lives) {
  // saturates: a count that wrapped round would show a negative number of lives
  int64_t sum = static_cast<int64_t>(currentLives) + lives;
  currentLives = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  UpdateUI();
}

void PlayerShip::spendLostBoughtLives() {
  const int32_t left = std::max(0, currentLives);
  if (boughtLives <= left) return;
  // written at the hit itself, so a run cut short keeps exactly the lives not lost yet
  const int32_t lost = boughtLives - left;
  boughtLives = left;
  const int32_t held = wallet::amount(Currency::lives);
  if (!wallet::spend(Currency::lives, std::min(lost, held)))
    engine::log::error("PlayerShip: the wallet refused to give up {} lost lives", lost);
}

void PlayerShip::UpdateUI() {
  if (livesUI) livesUI->setText(engine::formatNumber(currentLives, "n0"));
}

}  // namespace shmup
