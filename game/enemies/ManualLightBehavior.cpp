// A curve-driven light flash.
#include "game/enemies/ManualLightBehavior.h"

#include "engine/reflect/TypeOf.h"
#include "engine/render/Light.h"
#include "engine/time/Time.h"

namespace shmup {

// Plays a light's intensity along a curve. Play stamps the start time, raises the running flag and
// switches the light on; onFrame then samples the curve by elapsed time until GraphScaleX seconds
// have passed. Both scales are divisors, which is why contentError rejects zero for either.
void ManualLightBehavior::describe(engine::Describe<ManualLightBehavior>& d) {
  d.field("LightCurve", &ManualLightBehavior::LightCurve)
      .field("GraphScaleX", &ManualLightBehavior::GraphScaleX)
      .field("GraphScaleY", &ManualLightBehavior::GraphScaleY)
      .field("_isLightAnimationStarted", &ManualLightBehavior::_isLightAnimationStarted)
      .field("_startTime", &ManualLightBehavior::_startTime)
      .field("_lightSource", &ManualLightBehavior::_lightSource)
      .call("Play", &ManualLightBehavior::Play);
}

std::string ManualLightBehavior::contentError() const {
  // both scale the curve by division; a zero would light the scene with an infinite intensity
  if (GraphScaleX == 0) return "GraphScaleX must not be 0 (the flash's length in seconds)";
  if (GraphScaleY == 0) return "GraphScaleY must not be 0 (the curve's intensity divisor)";
  return {};
}

void ManualLightBehavior::onStart() { _lightSource = getComponent<engine::Light>(); }

void ManualLightBehavior::Play() {
  // a weapon may fire before this component's first frame
  if (!_lightSource) _lightSource = getComponent<engine::Light>();
  // Calling Play during a flash moves the start time, so the curve begins again from zero.
  _startTime = static_cast<float>(engine::Time::time());
  _isLightAnimationStarted = true;
  if (_lightSource) _lightSource->setEnabled(true);
}

void ManualLightBehavior::onFrame() {
  if (!_isLightAnimationStarted) return;
  const float e = static_cast<float>(engine::Time::time()) - _startTime;
  // The frame that passes the end still writes one last intensity below, and the light then keeps
  // that value.
  if (e > GraphScaleX) _isLightAnimationStarted = false;
  // With GraphScaleX 0.5 and GraphScaleY 2, a frame 0.25 s in reads the curve at 0.5 and halves
  // the result.
  if (_lightSource) _lightSource->intensity = LightCurve.evaluate(e / GraphScaleX) / GraphScaleY;
}

}  // namespace shmup
