// The stage manager: status changes, screens, score count-up, pop-ups and restart in place.
#include "game/stage/SceneManager.h"

#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Format.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/PermamentElementOnMap.h"
#include "game/play/PilotProfile.h"
#include "game/play/Ship.h"
#include "game/play/StagePiece.h"
#include "game/play/StageRecords.h"
#include "game/play/StageTable.h"
#include "game/stage/AdRequests.h"
#include "game/stage/BestScores.h"
#include "game/stage/FloatingScore.h"
#include "game/stage/PlayerController.h"
#include "game/stage/PlayerShip.h"
#include "game/stage/TimerManager.h"

#include <algorithm>
#include <cmath>

namespace shmup {

namespace {
// saturates at the type's limits: a score that wrapped round would show a negative number
int32_t addScore(int32_t a, int32_t b) {
  // Widened before adding: 2147483600 + 100 is 2147483700 in 64 bits and is cut to 2147483647,
  // where a 32-bit sum would overflow.
  return static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}
}  // namespace

void SceneManager::describe(engine::Describe<SceneManager>& d) {
  d.field("scrollingTransform", &SceneManager::scrollingTransform)
      .field("playerTransform", &SceneManager::playerTransform)
      .field("playerShip", &SceneManager::playerShip)
      .field("startScreen", &SceneManager::startScreen)
      .field("gameScreen", &SceneManager::gameScreen)
      .field("pauseScreen", &SceneManager::pauseScreen)
      .field("winScreen", &SceneManager::winScreen)
      .field("gameOverScreen", &SceneManager::gameOverScreen)
      .field("gameSceneTransform", &SceneManager::gameSceneTransform)
      .field("floatingScoreObj", &SceneManager::floatingScoreObj)
      .field("scoreText", &SceneManager::scoreText)
      .field("secondatyWeaponIcon", &SceneManager::secondatyWeaponIcon)
      .field("totalScore", &SceneManager::totalScore)
      .property(
          "runningCountUp", [](SceneManager& m) { return m.scoreAnimations > 0; },
          [](SceneManager&, bool) {})
      .field("tempScore", &SceneManager::tempScore)
      .field("scoreAnimations", &SceneManager::scoreAnimations)
      .field("scoreGarbage", &SceneManager::scoreGarbage)
      .field("sparksGarbage", &SceneManager::sparksGarbage)
      .field("enemyEmitterManager", &SceneManager::enemyEmitterManager)
      .field("followWaypoints", &SceneManager::followWaypoints)
      .field("bulletsParent", &SceneManager::bulletsParent)
      .field("elementsOnMapAtStart", &SceneManager::elementsOnMapAtStart)
      .field("rotationToReset", &SceneManager::rotationToReset)
      .field("stageBossTrigger", &SceneManager::stageBossTrigger)
      .field("stageBoss", &SceneManager::stageBoss)
      .field("currentSceneStatus", &SceneManager::currentSceneStatus)
      .field("initialSceneStatus", &SceneManager::initialSceneStatus)
      .field("audioEffectsVolume", &SceneManager::audioEffectsVolume)
      .field("enemyShotGenericSfx", &SceneManager::enemyShotGenericSfx)
      .field("enemyGetHitGenericSfx", &SceneManager::enemyGetHitGenericSfx)
      .field("stageId", &SceneManager::stageId)
      .field("kills", &SceneManager::kills)
      .field("livesLost", &SceneManager::livesLost)
      .call("StartScene", &SceneManager::StartScene)
      .call("Pause", &SceneManager::Pause)
      .call("Win", &SceneManager::Win)
      .call("GameOver", &SceneManager::GameOver)
      .call("Restart", &SceneManager::Restart);
}

SceneManager* SceneManager::in(engine::World& world) {
  auto* stage = world.findSystem<play::Stage>();
  return stage ? dynamic_cast<SceneManager*>(stage->hub()) : nullptr;
}

SceneManager& SceneManager::of(engine::World& world) {
  SceneManager* m = in(world);
  if (!m) throw engine::MissingReference("the stage has no SceneManager");
  return *m;
}

engine::Node* SceneManager::hubPlayer() const { return playerTransform.get(); }
Ship* SceneManager::hubShip() const { return playerShip.get(); }
engine::Node* SceneManager::hubBullets() const { return bulletsParent.get(); }
engine::Node* SceneManager::hubSparks() const { return sparksGarbage.get(); }
engine::ui::Image* SceneManager::hubSecondaryWeaponIcon() const {
  return secondatyWeaponIcon.get();
}

void SceneManager::onCreate() {
  play::Stage& stage = play::Stage::of(world());
  stage.publish(*this, *this);
  // a stage loaded after a lost one must not start with the old stage's input still off
  stage.setInputOn(true);
  if (playerTransform) playerShip = playerTransform->object().getComponent<PlayerShip>();
  elementsOnMapAtStart.clear();
  stageId = stages::playing(world().system<engine::Scenes>().activeName());
  // audioEffectsVolume is the stage's own level of its effects; the player's kept effects
  // volume scales the whole effects bus of the mix on top of it
}

void SceneManager::onDestroy() {
  if (auto* stage = world().findSystem<play::Stage>()) stage->withdraw(*this);
  if (auto* app = world().findSystem<engine::Application>()) app->setKeepScreenOn(false);
}

void SceneManager::onStart() {
  // a stage may lack any of these; it plays on without them
  if (!TimerManager::in(world())) engine::log::warning("SceneManager: the stage has no timer");
  if (!enemyEmitterManager) engine::log::warning("SceneManager: the stage has no wave scheduler");
  if (!followWaypoints) engine::log::warning("SceneManager: the stage has no path follower");
  StartGUI();
}

void SceneManager::showScore(int32_t shown) {
  if (scoreText) scoreText->setText("Score: " + engine::formatNumber(shown, "n0"));
}

void SceneManager::StartGUI() {
  // a count-up still running from before a restart would write its old target back
  if (scoreAnimations > 0) stopSequence(runningCountUp);
  runningCountUp = {};
  scoreAnimations = 0;
  tempScore = 0;

  totalScore = 0;
  showScore(0);
  kills = 0;
  livesLost = 0;
  runKept_ = false;
  // a result not yet shown belongs to a run that is over: the next one starts afresh
  records::dropResult();
  currentSceneStatus = initialSceneStatus;
  if (gameOverScreen) gameOverScreen->setActive(false);
  if (winScreen) winScreen->setActive(false);
  if (pauseScreen) pauseScreen->setActive(false);
  if (TimerManager* timer = TimerManager::in(world())) timer->StartGUI();
  if (currentSceneStatus != SceneStatus::WaitingStart) {
    StartScene();
  } else {
    if (gameScreen) gameScreen->setActive(false);
    if (startScreen) startScreen->setActive(true);
  }
  ads::initialise();
  ads::showBanner();
}

void SceneManager::StartScene() {
  if (startScreen) startScreen->setActive(false);
  if (gameScreen) gameScreen->setActive(true);
  currentSceneStatus = SceneStatus::Playing;
  playStartTime = engine::Time::stageTime();
  if (TimerManager* timer = TimerManager::in(world())) timer->ResetTimer();
  // a phone's screen stays on while the stage is played, however long no finger moves
  world().system<engine::Application>().setKeepScreenOn(true);
}

// Resuming sets Playing whatever the status was, so callers check it first. A time scale of 0
// halts what runs on deltaTime, such as the score count-up; the status is what the ship's controls
// look at.
void SceneManager::Pause(bool openPause) {
  if (openPause) {
    currentSceneStatus = SceneStatus::Paused;
    engine::Time::setTimeScale(0);
    if (pauseScreen) pauseScreen->setActive(true);
  } else {
    currentSceneStatus = SceneStatus::Playing;
    if (pauseScreen) pauseScreen->setActive(false);
    engine::Time::setTimeScale(1);
  }
}

namespace {
void inputOff(const engine::Ref<engine::Node>& player) {
  if (!player) return;
  if (auto* controller = player->object().getComponent<PlayerController>())
    controller->InputOnOff(false);
}
}  // namespace

void SceneManager::Win() {
  engine::log::info("Win");
  inputOff(playerTransform);
  currentSceneStatus = SceneStatus::sceneEnd;
  engine::Time::setTimeScale(1);
  recordScore(true);
  winScreen->setActive(true);
}

void SceneManager::GameOver() {
  engine::log::info("GameOver");
  inputOff(playerTransform);
  currentSceneStatus = SceneStatus::sceneEnd;
  engine::Time::setTimeScale(1);
  recordScore(false);
  gameOverScreen->setActive(true);
}

int32_t SceneManager::finalScore() const {
  // a score still counting up on screen is already the player's
  return addScore(totalScore, scoreAnimations > 0 ? tempScore : 0);
}

void SceneManager::recordScore(bool won) {
  // a run ends once: a second Win or GameOver of the same run pays and records nothing more
  if (runKept_) return;
  runKept_ = true;
  const int32_t score = finalScore();
  const stages::StageInfo* info = stages::find(stageId);
  const std::string& scene = world().system<engine::Scenes>().activeName();
  const std::string stage = info ? info->heading() : scene.empty() ? "Stage" : scene;
  const int place = bestscores::record(score, stage, profile::pilotName());
  if (place >= 0) engine::log::info("best score {} of {}: place {}", score, stage, place + 1);

  records::RunResult r;
  r.stage = info ? info->id : 0;
  r.won = won;
  r.score = std::max(0, score);
  r.kills = kills;
  r.livesLost = livesLost;
  r.seconds = static_cast<float>(std::max(0.0, engine::Time::stageTime() - playStartTime));
  records::rate(r, info ? info->parTime : 0);
  // a scene that is no stage of the table (a test stage) shows its figures but earns nothing
  if (!info) r.coins = r.experience = 0;
  if (!won) {
    records::keepLoss(r);
    return;
  }
  if (records::keepWin(r))
    engine::log::info("{} cleared: {} points, {} stars, {} coins, {} experience", stage, r.score,
                      r.stars, r.coins, r.experience);
  records::handOver(r);
}

void SceneManager::DestroyBullets() {
  // The bullets are gathered first and destroyed afterwards, so the world is not changed while it
  // is being searched.
  std::vector<engine::SceneObject*> found;
  world().findAllWithTag(tags::kBullet, found);
  for (engine::SceneObject* o : found) world().destroy(*o);
}

void SceneManager::DestryBonuses() {
  std::vector<engine::SceneObject*> found;
  world().findAllWithTag(tags::kBonus, found);
  // Permanent bonuses are spared because ReEnableElementsOnMap brings the same objects back later
  // in the restart.
  for (engine::SceneObject* o : found)
    if (!o->getComponent<PermamentElementOnMap>()) world().destroy(*o);
}

void SceneManager::ReEnableElementsOnMap() {
  // The list is kept after use, as the next restart needs it again. An element without a
  // RestoredInPlace component is only made active.
  for (auto& ref : elementsOnMapAtStart) {
    engine::SceneObject* o = ref.get();
    if (!o) continue;  // destroyed for good by something else: nothing to restore
    o->setActive(true);
    if (RestoredInPlace* element = o->getComponent<RestoredInPlace>()) element->RestoreMe();
  }
}

namespace {
// The pieces of the later rooms (waves, paths, the boss and its rotating parts) are reached as
// StagePiece: the component a field names, or else another one of its object. One that is no
// piece would leave the restart half done with no sign, so it is said, with what is skipped.
StagePiece* pieceOf(engine::Behaviour* b, std::string_view step) {
  if (!b) return nullptr;
  if (auto* piece = dynamic_cast<StagePiece*>(b)) return piece;
  for (engine::Component* other : b->object().components())
    if (other != b && !other->isDestroyed())
      if (auto* piece = dynamic_cast<StagePiece*>(other)) return piece;
  engine::log::error("SceneManager: restart: {} on {} is no stage piece ({} skipped)",
                     b->type().name, b->object().path(), step);
  return nullptr;
}
void restartPiece(const engine::Ref<engine::Behaviour>& ref, std::string_view step) {
  if (StagePiece* piece = pieceOf(ref.get(), step)) piece->RestartPiece();
}
}  // namespace

void SceneManager::Restart() {
  // a new attempt: the run's recording in memory starts again here
  world().system<engine::Input>().beginAttempt(world().system<engine::Scenes>().activeName());
  DestroyBullets();
  DestryBonuses();
  restartPiece(enemyEmitterManager, "ResetEmitters");
  restartPiece(followWaypoints, "Reset");
  restartPiece(stageBossTrigger, "triggered");
  restartPiece(stageBoss, "ResetMe");
  StartGUI();
  ReEnableElementsOnMap();
  for (auto& rotation : rotationToReset) restartPiece(rotation, "ResetMe");
  playerShip->RestartMe();
  if (StagePiece* waves = pieceOf(enemyEmitterManager.get(), "StartMe")) waves->StartPiece();
  engine::Time::setTimeScale(1);
}

void SceneManager::WinAfter(float seconds) { invoke("Win", seconds); }

void SceneManager::CancelWin() { cancelInvoke("Win"); }

void SceneManager::AddPiece(PieceRole role, engine::Behaviour& piece) {
  switch (role) {
    case PieceRole::boss:
      stageBoss = &piece;
      break;
    case PieceRole::bossTrigger:
      stageBossTrigger = &piece;
      break;
    case PieceRole::rotation:
      rotationToReset.emplace_back(&piece);
      break;
  }
}

void SceneManager::GainScore(int32_t score, const engine::Node& location) {
  // every enemy destroyed pays its score through here, once
  kills += 1;
  ShowFloatingText(engine::formatNumber(score, "n0"), location.position());
  if (scoreAnimations > 0) {
    totalScore = addScore(totalScore, tempScore);
    tempScore = 0;
    showScore(totalScore);
    stopSequence(runningCountUp);
    scoreAnimations -= 1;
  }
  runningCountUp = startSequence(ScoreAnimation(score));
}

engine::Sequence SceneManager::ScoreAnimation(int32_t score) {
  scoreAnimations += 1;
  tempScore = score;
  const float duration = 0.5f;
  float elapsed = 0;
  // Fixed at the start, so the final total is exact however the frames fall.
  const int32_t target = addScore(totalScore, score);
  int32_t shown = totalScore;
  while (elapsed < duration) {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0) {
      // lerping from the value shown would still creep towards the target while paused
      co_await engine::nextFrame();
      continue;
    }
    elapsed += dt;
    float t = std::clamp(elapsed / duration, 0.f, 1.f);
    // Each step starts from the number already shown, so the count eases in. From 0 to 100 in
    // steps of 0.125 s, t is 0.25, 0.5, 0.75 and 1, and the text shows 25, 63, 91 and 100. The sum
    // is done in double because a float cannot hold every large score exactly.
    double value = static_cast<double>(shown) + (static_cast<double>(target) - shown) * t;
    shown = static_cast<int32_t>(std::ceil(value));
    showScore(shown);
    co_await engine::nextFrame();
  }
  totalScore = target;
  // Emptied together with the move into totalScore, so the gain is not counted twice.
  tempScore = 0;
  scoreAnimations -= 1;
}

void SceneManager::ShowFloatingText(const std::string& thisText, engine::vec3 location) {
  // looked up before a pop-up leaves the pool: failing after it would strand the pop-up
  // outside the pool, and every later request would clone another
  engine::Camera* camera = engine::Camera::mainCamera();
  if (!camera) throw engine::MissingReference("no main camera to place the pop-up on the screen");
  FloatingScore* popup = nullptr;
  if (scoreGarbage && scoreGarbage->childCount() > 0) {
    engine::Node* first = scoreGarbage->child(0);
    popup = first->object().getComponent<FloatingScore>();
    first->setParent(nullptr);
    if (!floatingScoreObj) floatingScoreObj = popup;
  }
  if (!popup) {
    engine::SceneObject& copy = world().clone(floatingScoreObj->object());
    popup = copy.getComponent<FloatingScore>();
  }
  if (!popup) throw engine::MissingReference("the pop-up has no FloatingScore component");
  popup->SetText(thisText);
  engine::vec3 screen = camera->worldToScreenPoint(location);
  popup->node().setParent(gameSceneTransform.get(), false);
  popup->Place({screen.x, screen.y});
  popup->object().setActive(true);
}

void SceneManager::EnableThisElementAtEachRestart(engine::SceneObject& thisObj) {
  elementsOnMapAtStart.emplace_back(&thisObj);
}

void SceneManager::BecomeChildOfScrolling(engine::Node& child) {
  child.setParent(scrollingTransform.get(), true);
}

}  // namespace shmup
