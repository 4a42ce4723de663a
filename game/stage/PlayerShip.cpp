// The ship's lives, hits, respawn flight and invulnerable spell.
#include "game/stage/PlayerShip.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Format.h"
#include "engine/math/Interpolation.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/arsenal/Arsenal.h"
#include "game/play/Wallet.h"
#include "game/play/Settings.h"
#include "game/stage/PlayerController.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TimerManager.h"

#include <algorithm>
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

void PlayerShip::setModelColour(engine::Color c) {
  if (avatarRenderer) avatarRenderer->material().setColor(c);
}

void PlayerShip::onStart() {
  myTransform = &node();
  playerController = getComponent<PlayerController>();
  arsenal = getComponent<Arsenal>();
  if (avatarCollider) avatarRenderer = avatarCollider->object().getComponent<engine::Renderer>();
  if (avatarRenderer) avatarOriginalColor = avatarRenderer->material().getVector("_Color");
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
  setModelColour(invulnerableColor);
  if (avatarCollider) avatarCollider->setEnabled(false);
  if (boundCollider) boundCollider->setEnabled(false);
  respawnAnimationOn = true;
}

void PlayerShip::HitMe() {
  if (SceneManager::status() != SceneStatus::Playing || invulnerable) return;
  if (HitAbsorber* guard = object().getComponent<HitAbsorber>(); guard && guard->AbsorbHit())
    return;
  engine::log::info("player lose a live");
  settings::vibrate(0.7f, 0.3f);
  currentLives -= 1;
  if (SceneManager* m = SceneManager::instance()) m->livesLost += 1;
  spendLostBoughtLives();
  UpdateUI();
  invulnerable = true;
  if (arsenal) arsenal->ResetChargeBar();
  if (playerController) playerController->InputOnOff(false);
  if (arsenal) arsenal->currentMainEmitterLevel = 0;
  if (TimerManager* timer = TimerManager::instance()) timer->pauseTime = true;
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
  setModelColour(invulnerableColor);
  if (avatarCollider) avatarCollider->setEnabled(false);
  if (boundCollider) boundCollider->setEnabled(false);
  respawnAnimationOn = true;
}

void PlayerShip::onFrame() {
  if (SceneManager::status() != SceneStatus::Playing || !respawnAnimationOn) return;
  const engine::vec3 target = startPoint->position();
  node().setPosition(
      engine::moveTowards(node().position(), target, respawnSpeed * engine::Time::deltaTime()));
  TimerManager* timer = TimerManager::instance();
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
  setModelColour(avatarOriginalColor);
}

void PlayerShip::GameOver() {
  if (SceneManager* manager = SceneManager::instance()) manager->GameOver();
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
