// The engine's pilot: triangle-wave steering and held fire, from the clock alone; and the
// hook that lets a game supply its own.
#include "engine/input/AutopilotInput.h"

#include <cmath>

namespace engine {

void AutopilotInput::poll(Input& input, int64_t frame, double t) {
  if (live_) live_->poll(input, frame, t);
  // a triangle wave in [-1, 1]: full speed one way, then the other
  double phase = std::fmod(t / static_cast<double>(sweepSeconds), 1.0);
  float h = static_cast<float>(phase < 0.5 ? phase * 4.0 - 1.0 : 3.0 - phase * 4.0);
  input.apply(InputEvent::axisValue(InputAxis::Horizontal, h));
  input.apply(
      InputEvent::axisValue(InputAxis::Vertical, 0.3f * static_cast<float>(std::sin(t * 0.7))));
  // held from the first frame it flies (a pilot may take over at any frame)
  if (!fireHeld_ || frame == 0) input.apply(InputEvent::virtualButton(VirtualButton::Fire1, true));
  fireHeld_ = true;
  // Fire2 goes down for one frame at the start of every period of a few seconds
  int64_t period = static_cast<int64_t>(std::floor(t / static_cast<double>(secondaryEvery)));
  if (fire2Down_) {
    input.apply(InputEvent::virtualButton(VirtualButton::Fire2, false));
    fire2Down_ = false;
  } else if (period != lastPeriod_) {
    input.apply(InputEvent::virtualButton(VirtualButton::Fire2, true));
    fire2Down_ = true;
  }
  lastPeriod_ = period;
}

namespace {
PilotFactory& pilotFactory() {
  static PilotFactory f;
  return f;
}
}  // namespace

void setPilotFactory(PilotFactory factory) { pilotFactory() = std::move(factory); }

std::unique_ptr<InputBackend> makePilot() {
  if (pilotFactory())
    if (std::unique_ptr<InputBackend> p = pilotFactory()()) return p;
  return std::make_unique<AutopilotInput>();
}

}  // namespace engine
