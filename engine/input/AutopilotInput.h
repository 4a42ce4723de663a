/// AutopilotInput: the backend behind --autopilot, for demos and soak runs without a player.
/// It sweeps the Horizontal axis from side to side, drifts Vertical gently, holds Fire1 and taps
/// Fire2 every few seconds, the same on every run (it reads only the frame's unscaled time).
/// It presses no UI: a stage that waits on a start menu still needs its Start pressed. In a
/// window it wraps the live backend, so the window's events (and the player) still come through;
/// with --input it wraps the script, which presses Start while the pilot flies.
#pragma once

#include "engine/input/Input.h"

#include <cstdint>
#include <memory>

namespace engine {

class AutopilotInput : public InputBackend {
 public:
  explicit AutopilotInput(std::unique_ptr<InputBackend> live = nullptr) : live_(std::move(live)) {}
  void poll(Input& input, int64_t frame, double unscaledTime) override;

  float sweepSeconds = 4;    // one full left-right-left sweep
  float secondaryEvery = 3;  // seconds between taps of Fire2

 private:
  std::unique_ptr<InputBackend> live_;
  bool fire2Down_ = false;
  int64_t lastPeriod_ = -1;
};

}  // namespace engine
