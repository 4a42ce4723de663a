// The frame loop: the clock drives it, so it lives with the clock. Core runs the callbacks of
// each component type and the deferred destruction; the phases run every system in its place.
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Clock& World::attachClock() {
  clock_ = &system<Clock>();
  return *clock_;
}

void World::step(float unscaledDt) {
  Clock& clock = this->clock();
  log::setStamp(clock.frameCount(), clock.unscaledTime());
  runPhase(Phase::Input);
  clock.beginFrame(unscaledDt);
  log::setStamp(clock.frameCount(), clock.unscaledTime());
  runStarts();
  while (clock.nextPhysicsStep()) {
    runPhysicsCallbacks();
    runPhase(Phase::PhysicsStep);
  }
  clock.endPhysicsSteps();
  runFrameCallbacks();
  runPhase(Phase::AfterFrame);  // delayed calls, delayed destruction, then sequences
  runLateFrameCallbacks();
  runPhase(Phase::AfterLateFrame);
  runPhase(Phase::Visibility);
  runPhase(Phase::Render);
  runPhase(Phase::EndOfFrame);  // sequences waiting for the end of the frame come first
  finishFrame();
  clock.endFrame();
}

}  // namespace engine
