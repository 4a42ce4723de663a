// Clock stepping: scaled and unscaled time, and the fixed physics clock.
#include "engine/core/Clock.h"

#include <algorithm>

namespace engine {

void Clock::setTimeScale(float s) { timeScale_ = std::clamp(s, 0.f, 100.f); }

void Clock::setFixedDeltaTime(float dt) { fixedDeltaTime_ = std::max(dt, 1e-4f); }

void Clock::beginFrame(float unscaledDt) {
  inFrame_ = true;
  unscaledDeltaTime_ = std::max(unscaledDt, 0.f);
  unscaledTime_ += unscaledDeltaTime_;
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
}

bool Clock::nextPhysicsStep() {
  // small tolerance so that a frame step equal to the fixed step runs exactly one
  if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-9) {
    inPhysicsStep_ = false;
    return false;
  }
  // a long stall runs a bounded number of steps and lets the fixed clock catch up
  if (time_ - fixedTime_ > 8.0 * fixedDeltaTime_) fixedTime_ = time_ - 8.0 * fixedDeltaTime_;
  fixedTime_ += fixedDeltaTime_;
  inPhysicsStep_ = true;
  return true;
}

}  // namespace engine
