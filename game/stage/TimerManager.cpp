// The stage timer: countdown from the stage clock, its display, time bonuses and time-up rules.
#include "game/stage/TimerManager.h"

#include "engine/core/World.h"
#include "engine/math/Format.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/stage/PlayerShip.h"
#include "game/stage/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace shmup {

// Works out the time left from a start mark, bonuses and held time set against the stage clock.
// ResetTimer begins a fresh countdown by moving the start mark to now; GainTime and holds change
// only their own term, and onFrame turns the sum into timeLeft, the display and the time-up
// penalty. onCreate publishes the timer to the stage, where in() looks it up, and onDestroy
// withdraws it.
void TimerManager::describe(engine::Describe<TimerManager>& d) {
  d.field("useTimer", &TimerManager::useTimer)
      .field("timer", &TimerManager::timer)
      .field("whenTimeUp", &TimerManager::whenTimeUp)
      .field("playerShip", &TimerManager::playerShip)
      .field("timerText", &TimerManager::timerText)
      .field("startTime", &TimerManager::startTime)
      .field("pauseTime", &TimerManager::pauseTime)
      .field("pauseDuration", &TimerManager::pauseDuration)
      .field("timeLeft", &TimerManager::timeLeft)
      .field("timeBonus", &TimerManager::timeBonus)
      .call("StartGUI", &TimerManager::StartGUI)
      .call("ResetTimer", &TimerManager::ResetTimer)
      .call("HideTimer", &TimerManager::HideTimer);
}

// The cast also gives null when the published timer is of another class.
TimerManager* TimerManager::in(engine::World& world) {
  auto* stage = world.findSystem<play::Stage>();
  return stage ? dynamic_cast<TimerManager*>(stage->timer()) : nullptr;
}

void TimerManager::onCreate() { play::Stage::of(world()).publishTimer(*this, *this); }

void TimerManager::onDestroy() {
  // Looked up with findSystem and checked, so a timer can be destroyed when the world has no
  // stage.
  if (auto* stage = world().findSystem<play::Stage>()) stage->withdrawTimer(*this);
}

// `current` picks the form and `left` gives the digits. With both at 75.4, 75400 ms give 75 s and
// "01:15"; with both at 59.9996, the rounding gives 60000 ms, the cap holds it at 59 s and the
// text is "59".
std::string TimerManager::FormatTime(float current, float left) {
  // a frame that overshoots zero must not show negative seconds
  const int64_t ms = std::llround(std::max(0.0, static_cast<double>(left)) * 1000.0);
  int64_t totalSeconds = ms / 1000;
  // the last half millisecond below a minute rounds up to 60 s, which in the seconds-only form
  // would read "00" with a whole minute left
  if (current < 60) totalSeconds = std::min<int64_t>(totalSeconds, 59);
  const int64_t s = totalSeconds % 60;
  const int64_t m = (totalSeconds / 60) % 60;
  auto two = [](int64_t v) {
    std::string n = engine::formatNumber(static_cast<double>(v), "n0");
    return v < 10 ? "0" + n : n;
  };
  if (current < 60) return two(s);
  return two(m) + ":" + two(s);
}

void TimerManager::refreshDisplay(float current) {
  if (timerText) timerText->setText(FormatTime(current, timeLeft));
}

void TimerManager::StartGUI() {
  if (timerText) timerText->object().setActive(useTimer);
}

void TimerManager::ResetTimer() {
  startTime = static_cast<float>(engine::Time::stageTime());
  pauseDuration = 0;
  timeBonus = 0;
  timeLeft = timer;
  pauseTime = false;
  refreshDisplay(timer);
}

void TimerManager::GainTime(float addTime, engine::vec3 position) {
  // timeLeft follows on the next counted frame. Only the floating text is rounded, and the bonus
  // counts even without a scene manager.
  timeBonus += addTime;
  if (SceneManager* manager = SceneManager::in(world()))
    manager->ShowFloatingText("+ " + engine::formatNumber(std::round(addTime), "n0") + " seconds",
                              position - engine::vec3(0, 1, 0));
}

void TimerManager::HideTimer() {
  pauseTime = true;
  if (timerText) timerText->object().setActive(false);
}

void TimerManager::onFrame() {
  if (pauseTime) {
    // The held time is summed so that the formula below can add it back, which cancels what the
    // stage clock gained during the hold.
    pauseDuration += engine::Time::deltaTime();
    return;
  }
  if (!useTimer || play::Stage::of(world()).status() != SceneStatus::Playing) return;
  // With timer 90, start 10, bonus 5, held 2 and the stage clock at 40, 67 seconds are left.
  timeLeft =
      timer + startTime + timeBonus + pauseDuration - static_cast<float>(engine::Time::stageTime());
  refreshDisplay(timeLeft);
  if (timeLeft <= 0) {
    timeLeft = 0;
    if (whenTimeUp == TimeRule::LoseTheStage) {
      SceneManager::of(world()).GameOver();
    } else {
      playerShip->HitMe();
      // Without a fresh start the next counted frame would work out zero or less again and cost
      // another hit.
      ResetTimer();
    }
    return;
  }
  if (timeLeft > timer) timeLeft = timer;
}

}  // namespace shmup
