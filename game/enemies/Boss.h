/// Boss: the enemy that ends a stage. Its body is never hit; it is hurt only through its
/// destroyable elements. The fight runs through tactics, each with a looping clip and its own
/// elements, moved on by hit points or by destroyed elements; its death hands the win over.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "game/enemies/Enemy.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
}
namespace engine::ui {
class Text;
class Slider;
}  // namespace engine::ui

namespace shmup {

class BossElement;

enum class NextTacticTrigger : int32_t { percentualHp = 0, bossElemetsDestroyed = 1 };
inline engine::EnumDesc describeEnum(NextTacticTrigger*) {
  return {{"percentualHp", 0}, {"bossElemetsDestroyed", 1}};
}

class Boss : public Enemy, public StagePiece {
  ENGINE_COMPONENT(Boss, Enemy)
 public:
  /// One stage of the fight: the clip looped while it runs and the elements it brings in.
  struct tactic {
    ENGINE_RECORD(tactic)
    float hpTrigger = 0;
    engine::Asset<engine::AnimationClip> transformationAnim;
    float tacticAnimTransitionDuration = 0;
    engine::Asset<engine::AnimationClip> tacticAnim;
    std::vector<engine::Ref<BossElement>> bossElements;
  };
  /// Objects switched on once the boss's hit points fall to a threshold.
  struct damageFx {
    ENGINE_RECORD(damageFx)
    float hpTrigger = 0;
    bool triggred = false;
    std::vector<engine::Ref<engine::SceneObject>> objFx;
  };

  std::string bossName;
  engine::Ref<engine::ui::Text> bossNameText;
  engine::Ref<engine::Animation> secondaryAnim;
  engine::Asset<engine::AnimationClip> introAnimation;
  engine::Asset<engine::AnimationClip> dieAnimation;
  NextTacticTrigger nextTacticTrigger = NextTacticTrigger::percentualHp;
  int32_t bossElementsToDamageInThisTactic = 0;
  std::vector<tactic> tactics;
  int32_t currentTactic = 0;
  std::vector<damageFx> damageFxs;
  bool tranformationIsPlaying = false;
  engine::Ref<engine::Animation> anim;
  engine::vec3 startPosition{0};
  std::vector<engine::Ref<engine::Node>> movableElements;
  std::vector<engine::vec3> originalPositions;
  std::vector<engine::quat> originalRotations;
  engine::Ref<engine::ui::Slider> hpSlider;
  engine::Ref<engine::SceneObject> hpGui;

  void onStart() override;
  void onFrame() override;
  /// Replaces the enemy's: no flash and no sound of its own; the elements flash.
  void TakeDamage(float damage) override;
  void DestroyMe() override;

  void ActivateMe();
  void ResetMe();
  void RestartPiece() override { ResetMe(); }
  void CheckIfChangeTactic();
  void FxCheck(float percentage);
  void PlayIntro();
  void PlayTransformationAnim();
  void EndTranformation();
  void ActivateCurrentTactic();
  void PlayDie();

  std::string contentError() const;

 private:
  void nextTactic();
};

}  // namespace shmup
