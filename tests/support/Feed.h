/// Feed: an input backend that a test fills by hand. The events queued in `next` reach the
/// input state at the next frame's input poll, all at once, and the queue empties.
#pragma once

#include "engine/input/Input.h"

#include <cstdint>
#include <vector>

namespace testsupport {

struct Feed : engine::InputBackend {
  std::vector<engine::InputEvent> next;
  void poll(engine::Input& input, int64_t, double) override {
    for (auto& e : next) input.apply(e);
    next.clear();
  }
};

}  // namespace testsupport
