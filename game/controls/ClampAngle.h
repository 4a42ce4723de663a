/// The angle clamp the look and orbit cameras share: an angle that wound past a full turn is
/// brought back by one turn before it is held to its limits.
#pragma once

#include <algorithm>

namespace shmup {

inline float ClampAngle(float angle, float min, float max) {
  if (angle < -360.f) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  // std::clamp is undefined for min > max; a scene with its limits swapped holds at min
  return std::max(min, std::min(angle, max));
}

}  // namespace shmup
