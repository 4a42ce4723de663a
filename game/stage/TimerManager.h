/// TimerManager: the stage's optional countdown. Time left is always computed from the stage
/// clock, never counted down, so pauses (time scale 0) cost nothing; it is held during the
/// ship's respawn flight and, at zero, costs a life or ends the stage.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"
#include "game/play/Stage.h"

#include <cstdint>
#include <string>

namespace engine::ui {
class Text;
}

namespace shmup {

class PlayerShip;

enum class TimeRule : int32_t { LoseALive = 0, LoseTheStage = 1 };

inline engine::EnumDesc describeEnum(TimeRule*) { return {{"LoseALive", 0}, {"LoseTheStage", 1}}; }

class TimerManager : public engine::Behaviour, public StageTimer {
  ENGINE_COMPONENT(TimerManager, engine::Behaviour)
 public:
  bool useTimer = false;
  float timer = 0;
  TimeRule whenTimeUp = TimeRule::LoseALive;
  /// The timer published into `world`'s stage, or nullptr when the stage has none.
  static TimerManager* in(engine::World& world);
  engine::Ref<PlayerShip> playerShip;
  engine::Ref<engine::ui::Text> timerText;
  float startTime = 0;
  bool pauseTime = false;
  float pauseDuration = 0;
  float timeLeft = 0;
  float timeBonus = 0;

  void StartGUI();
  void ResetTimer();
  void GainTime(float addTime, engine::vec3 position) override;
  void HideTimer() override;
  bool timerInUse() const override { return useTimer; }

  /// The display's text for `current` seconds shown, with `left` giving the minutes and
  /// seconds: "ss" below a minute, "mm:ss" from a minute up.
  static std::string FormatTime(float current, float left);

  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;

 private:
  void refreshDisplay(float current);
};

}  // namespace shmup
