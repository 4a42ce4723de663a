/// PlayerShip: the ship's life cycle — lives and their display, what a hit costs, the
/// respawn flight back into the play area, the invulnerable spell after it, and handing a
/// lost game to the stage manager. Anything that harms the player calls HitMe().
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"
#include "game/play/Ship.h"

#include <cstdint>
#include <vector>

namespace engine {
class Volume;
class Renderer;
namespace ui {
class Text;
}
}  // namespace engine

namespace shmup {

class PlayerController;
class Arsenal;

class PlayerShip : public engine::Behaviour, public Ship {
  ENGINE_COMPONENT(PlayerShip, engine::Behaviour)
 public:
  int32_t startLives = 3;
  int32_t currentLives = 0;
  /// The stage takes the lives bought in the shop: each is one more life at the start, on top
  /// of `startLives`, and stays in the wallet until it is lost. The stage's own lives (and
  /// those won from bonuses) go first; a bought life is lost only once they are all gone.
  bool livesFromWallet = false;
  /// Bought lives still in this run: the lowest `boughtLives` of `currentLives`.
  int32_t boughtLives = 0;
  engine::Ref<engine::ui::Text> livesUI;
  float invulnerabilityDuration = 0;
  bool invulnerable = false;
  engine::Ref<engine::Volume> avatarCollider;
  engine::Ref<engine::Volume> boundCollider;
  engine::Ref<engine::Renderer> avatarRenderer;
  engine::Color avatarOriginalColor{1, 1, 1, 1};
  engine::Color invulnerableColor{1, 1, 1, 0.5f};
  float respawnSpeed = 0;
  engine::Ref<engine::Node> respawnPoint;
  engine::Ref<engine::Node> myTransform;
  bool respawnAnimationOn = false;
  engine::Ref<engine::Node> startPoint;
  engine::Ref<engine::SceneObject> explosionFx;
  engine::Ref<PlayerController> playerController;
  engine::Ref<Arsenal> arsenal;

  void HitMe() override;
  void RestartMe();
  void GainLives(int32_t lives) override;
  void InvulnerableFor(float seconds) override;
  void UpdateUI();
  void InvulnerabilityOff();
  void GameOver();

  void onStart() override;
  void onFrame() override;

  /// Seconds the model stays shown, then hidden, while the ship is invulnerable.
  static constexpr float kBlinkHalfPeriod = 0.1f;

 private:
  /// Takes from the wallet the bought lives the ship no longer has.
  void spendLostBoughtLives();
  /// Every renderer of the model (avatarCollider's object and all below it, effects aside) at
  /// its own colour, or with that colour's alpha halved.
  void setModelColour(bool invulnerableLook);
  /// Shows the model, or hides it in the blink's off half while the ship is invulnerable.
  void blink();
  std::vector<engine::Ref<engine::Renderer>> modelRenderers_;
  std::vector<engine::Color> modelColours_;
};

}  // namespace shmup
