/// SceneManager: the stage's hub. It owns the stage's state (waiting, playing, paused, ended),
/// the five screens, the score and its count-up, the pop-ups, and the restart in place.
/// Gameplay components reach it through the static `sceneManager`.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Math.h"
#include "engine/reflect/Codec.h"
#include "game/stage/ByName.h"
#include "game/stage/SceneStatus.h"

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

class SceneManager : public engine::Behaviour {
  ENGINE_COMPONENT(SceneManager, engine::Behaviour)
 public:
  /// The stage's single instance; empty outside a stage scene.
  static engine::Ref<SceneManager> sceneManager;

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
  // The wave scheduler, path follower, boss trigger, boss and rotating parts are reached by
  // their operations' names, so a stage runs whichever of them its scene provides; a restart
  // logs an error for a piece that lacks the operation it calls.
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
  void Win();
  void GameOver();
  void Restart();
  void GainScore(int32_t score, const engine::Node& location);
  void ShowFloatingText(const std::string& thisText, engine::vec3 location);
  void EnableThisElementAtEachRestart(engine::SceneObject& thisObj);
  void BecomeChildOfScrolling(engine::Node& child);

  /// The save-store key the settings screen keeps the effects volume (0..1) under; it reaches
  /// the effects bus of the mix, not this stage's audioEffectsVolume.
  static constexpr const char* kEffectsVolumeKey = "settings.effectsVolume";

  /// The instance, or nullptr when there is none. A handle kept from a world that has gone
  /// can name another component of the world that replaced it, so the type is checked.
  static SceneManager* instance() { return liveInstance(sceneManager); }
  /// The instance; raises MissingReference when the scene has none.
  static SceneManager& current();

  /// The status, or WaitingStart when no stage manager exists (menus, bare test scenes).
  static SceneStatus status() {
    SceneManager* m = instance();
    return m ? m->currentSceneStatus : SceneStatus::WaitingStart;
  }
  static bool playing() { return status() == SceneStatus::Playing; }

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
