// Euler and look-rotation conventions shared by nodes, cameras and content files.
#include "engine/math/Math.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.f;

float wrap360(float d) {
  d = std::fmod(d, 360.f);
  if (d < 0) d += 360.f;
  if (d >= 360.f - 1e-4f) d = 0.f;
  return d;
}
}  // namespace

quat eulerToQuat(vec3 d) {
  quat qx = glm::angleAxis(d.x * kDeg, vec3(1, 0, 0));
  quat qy = glm::angleAxis(d.y * kDeg, vec3(0, 1, 0));
  quat qz = glm::angleAxis(d.z * kDeg, vec3(0, 0, 1));
  return qy * qx * qz;
}

vec3 quatToEuler(quat q) {
  // R = Ry * Rx * Rz; with m = mat3(R) (column-major, m[col][row]):
  // m[2][1] = -sin(x), m[2][0] = sin(y)cos(x), m[2][2] = cos(y)cos(x),
  // m[0][1] = cos(x)sin(z), m[1][1] = cos(x)cos(z).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float sx = -m[2][1];
  sx = sx > 1.f ? 1.f : (sx < -1.f ? -1.f : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // gimbal lock: put all of the remaining turn into y
    z = 0.f;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrap360(x / kDeg), wrap360(y / kDeg), wrap360(z / kDeg)};
}

quat angleAxis(float degrees, vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-8f) return quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg, axis / len);
}

quat lookRotation(vec3 forward, vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-8f) return quat(1, 0, 0, 0);
  vec3 f = forward / len;
  vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
  r = glm::normalize(r);
  vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace engine
