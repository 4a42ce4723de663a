// The stage service: what the manager and the timer publish, held by handle.
#include "game/play/Stage.h"

namespace shmup::play {

void Stage::publish(engine::Behaviour& manager, StageHub& hub) {
  hubRef_ = &manager;
  hub_ = &hub;
}

void Stage::withdraw(const engine::Behaviour& manager) {
  if (hubRef_.get() != &manager) return;
  hubRef_.reset();
  hub_ = nullptr;
}

void Stage::publishTimer(engine::Behaviour& timer, StageTimer& t) {
  timerRef_ = &timer;
  timer_ = &t;
}

void Stage::withdrawTimer(const engine::Behaviour& timer) {
  if (timerRef_.get() != &timer) return;
  timerRef_.reset();
  timer_ = nullptr;
}

void Stage::onDetach() {
  hubRef_.reset();
  hub_ = nullptr;
  timerRef_.reset();
  timer_ = nullptr;
}

}  // namespace shmup::play
