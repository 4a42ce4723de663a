/// AutopilotInput: the engine's own pilot, for demos and soak runs without a player, and the
/// hook through which a game supplies a better one (setPilotFactory). It sweeps the Horizontal
/// axis from side to side, drifts Vertical gently, holds Fire1 and taps Fire2 every few
/// seconds, the same on every run (it reads only the frame's unscaled time). It presses no UI.
/// It is set as the input's pilot (Input::setPilot), over whatever backend feeds the player's
/// input; it can also stand as a backend of its own, wrapping another.
#pragma once

#include "engine/input/Input.h"

#include <cstdint>
#include <functional>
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
  bool fireHeld_ = false;
  int64_t lastPeriod_ = -1;
};

/// Makes the pilot that --autopilot and demos fly with. A game that knows its ships and shots
/// registers one at start-up; without one, makePilot() gives an AutopilotInput.
using PilotFactory = std::function<std::unique_ptr<InputBackend>()>;
void setPilotFactory(PilotFactory factory);
std::unique_ptr<InputBackend> makePilot();

}  // namespace engine
