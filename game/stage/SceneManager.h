/// SceneManager: the stage's manager. It owns the stage's state (waiting, playing, paused,
/// ended), the five screens, the score and its count-up, the pop-ups, and the restart in place.
/// It publishes itself into the world's `Stage` service, through which the gameplay
/// components of every room reach it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Math.h"
#include "engine/reflect/Codec.h"
#include "game/play/SceneStatus.h"
#include "game/play/Stage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

namespace shmup {

class PlayerShip;
class FloatingScore;

class SceneManager : public engine::Behaviour, public StageHub {
  ENGINE_COMPONENT(SceneManager, engine::Behaviour)
 public:
  engine::Ref<engine::Node> scrollingTransform;
  engine::Ref<engine::Node> playerTransform;
  engine::Ref<PlayerShip> playerShip;
  engine::Ref<engine::SceneObject> startScreen;
  engine::Ref<engine::SceneObject> gameScreen;
  engine::Ref<engine::SceneObject> pauseScreen;
  engine::Ref<engine::SceneObject> winScreen;
  engine::Ref<engine::SceneObject> gameOverScreen;
  engine::Ref<engine::Node> gameSceneTransform;
  engine::Ref<FloatingScore> floatingScoreObj;
  engine::Ref<engine::ui::Text> scoreText;
  engine::Ref<engine::ui::Image> secondatyWeaponIcon;
  int32_t totalScore = 0;
  engine::SequenceHandle runningCountUp;
  int32_t tempScore = 0;
  int32_t scoreAnimations = 0;
  engine::Ref<engine::Node> scoreGarbage;
  engine::Ref<engine::Node> sparksGarbage;
  // The wave scheduler, path follower, boss trigger, boss and rotating parts are reached as
  // StagePiece, so a stage runs whichever of them its scene provides; a restart logs an error
  // for a piece that is none.
  engine::Ref<engine::Behaviour> enemyEmitterManager;
  engine::Ref<engine::Behaviour> followWaypoints;
  engine::Ref<engine::Node> bulletsParent;
  std::vector<engine::Ref<engine::SceneObject>> elementsOnMapAtStart;
  std::vector<engine::Ref<engine::Behaviour>> rotationToReset;
  engine::Ref<engine::Behaviour> stageBossTrigger;
  engine::Ref<engine::Behaviour> stageBoss;
  SceneStatus currentSceneStatus = SceneStatus::WaitingStart;
  SceneStatus initialSceneStatus = SceneStatus::WaitingStart;
  float audioEffectsVolume = 1;
  engine::Asset<engine::AudioClip> enemyShotGenericSfx;
  engine::Asset<engine::AudioClip> enemyGetHitGenericSfx;

  /// The run's figures (since StartScene; a restart starts them again): the stage of the table
  /// it plays (0: a scene that is no stage of it), enemies destroyed (each paid a score), lives
  /// lost, and the stage clock when play began.
  int32_t stageId = 0;
  int32_t kills = 0;
  int32_t livesLost = 0;
  double playStartTime = 0;

  void StartScene();
  void Pause(bool openPause);
  void Win() override;
  void GameOver();
  void Restart();
  void GainScore(int32_t score, const engine::Node& location) override;
  void ShowFloatingText(const std::string& thisText, engine::vec3 location) override;
  void EnableThisElementAtEachRestart(engine::SceneObject& thisObj) override;
  void BecomeChildOfScrolling(engine::Node& child);

  /// The save-store key the settings screen keeps the effects volume (0..1) under; it reaches
  /// the effects bus of the mix, not this stage's audioEffectsVolume.
  static constexpr const char* kEffectsVolumeKey = "settings.effectsVolume";

  /// The manager published into `world`'s stage, or nullptr when there is none.
  static SceneManager* in(engine::World& world);
  /// The same; raises MissingReference when the world has no stage manager.
  static SceneManager& of(engine::World& world);

  // what the stage's pieces reach through Stage
  SceneStatus hubStatus() const override { return currentSceneStatus; }
  void setHubStatus(SceneStatus status) override { currentSceneStatus = status; }
  engine::Node* hubPlayer() const override;
  Ship* hubShip() const override;
  engine::Node* hubBullets() const override;
  engine::Node* hubSparks() const override;
  engine::ui::Image* hubSecondaryWeaponIcon() const override;
  float hubEffectsVolume() const override { return audioEffectsVolume; }
  engine::AudioClip* hubEnemyShotSfx() const override { return enemyShotGenericSfx.get(); }
  engine::AudioClip* hubEnemyHitSfx() const override { return enemyGetHitGenericSfx.get(); }
  void WinAfter(float seconds) override;
  void CancelWin() override;
  void AddPiece(PieceRole role, engine::Behaviour& piece) override;

  void onCreate() override;
  void onDestroy() override;
  void onStart() override;

 private:
  void StartGUI();
  engine::Sequence ScoreAnimation(int32_t score);
  void DestroyBullets();
  void DestryBonuses();
  void ReEnableElementsOnMap();
  void showScore(int32_t shown);
  /// Keeps the stage's final score in the machine's best-scores table, and the run's result:
  /// a win's record and reward in one batch, handed to the result page; a loss's best score.
  void recordScore(bool won);
  /// The score with a count-up still running on screen.
  int32_t finalScore() const;
  bool runKept_ = false;
};

}  // namespace shmup
