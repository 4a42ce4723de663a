/// Clock: the frame step, the game clock, the stage clock, unscaled time and the time scale.
/// A world system: the frame loop advances it once per frame and steps its fixed time.
#pragma once

#include "engine/core/System.h"

#include <cstdint>

namespace engine {

class Clock : public System {
 public:
  static constexpr int kOrder = order::kClock;

  /// Scaled duration of this frame (the fixed step while a physics step runs).
  float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled seconds since the application started.
  double time() const { return inPhysicsStep_ ? fixedTime_ : time_; }
  /// Scaled seconds since the current scene was loaded.
  double stageTime() const { return time() - stageStart_; }
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return timeScale_; }
  /// Clamped to [0, 100]; 0 stops the physics steps while frames go on.
  void setTimeScale(float s);
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float dt);
  double fixedTime() const { return fixedTime_; }
  int64_t frameCount() const { return frame_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }
  /// The frame that is running, or the last one finished when called between frames.
  int64_t currentFrame() const { return inFrame_ ? frame_ : frame_ - 1; }

  // driven by the main loop
  void beginFrame(float unscaledDt);
  /// True while another fixed step is due; advances the fixed clock by one step.
  bool nextPhysicsStep();
  void endPhysicsSteps() { inPhysicsStep_ = false; }
  void resetStage() { stageStart_ = time_; }
  /// A new scene's stage time starts from 0.
  void onSceneUnloaded() override { resetStage(); }
  void endFrame() {
    ++frame_;
    inFrame_ = false;
  }

 private:
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, stageStart_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 1.f / 50.f;
  int64_t frame_ = 0;
  bool inPhysicsStep_ = false;
  bool inFrame_ = false;
};

}  // namespace engine
