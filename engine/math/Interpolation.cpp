// Scalar, angle, vector and rotation helpers; see Interpolation.h for the contracts.
#include "engine/math/Interpolation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Provides stateless helpers for easing, wrapping and turning values; the only thing carried
// between frames is the velocity that callers of smoothDamp() keep and pass back in. The angle
// functions work in degrees and build on deltaAngle(), which itself rests on repeat(). They move
// along the shorter way round and do not wrap their results. Degenerate input such as a zero
// length, span or time step is caught early, before it can reach a division.
constexpr float kRad = 3.14159265358979f / 180.f;
// Keeps 2 / smoothTime finite when a caller asks for no smoothing at all.
constexpr float kMinSmoothTime = 1e-4f;
}  // namespace

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

bool approximately(float a, float b) {
  float scale = std::max(std::fabs(a), std::fabs(b));
  // The tolerance grows with the larger value, with a fixed floor of about 1e-6 so that numbers
  // near zero can still match.
  return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.f);
}

float repeat(float t, float length) {
  if (!(length > 0.f)) return 0.f;
  // floor() rounds down for negatives too, so the result stays in range: -30 with length 360 gives
  // -1 turn, hence 330.
  float r = t - std::floor(t / length) * length;
  // floating rounding can land exactly on `length` for tiny negative t
  return r >= length ? 0.f : std::max(r, 0.f);
}

float pingPong(float t, float length) {
  if (!(length > 0.f)) return 0.f;
  float r = repeat(t, length * 2.f);
  // Folds a double-length cycle at its middle. With length 3 and t 4, r is 4 and the result is 3 -
  // 1 = 2, on the way back down.
  return length - std::fabs(r - length);
}

float triangleWave(float t, float low, float high) { return low + pingPong(t, high - low); }

float inverseLerp(float a, float b, float v) {
  if (a == b) return 0.f;
  return clamp01((v - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
  float d = target - current;
  if (std::fabs(d) <= maxDelta) return target;
  return current + (d > 0.f ? maxDelta : -maxDelta);
}

vec3 moveTowards(vec3 current, vec3 target, float maxDistance) {
  vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDistance || len == 0.f) return target;
  return current + d / len * maxDistance;
}

float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.f);
  // Leaves a result above -180 and up to 180. From 350 to 10 the wrapped difference is 20; from 10
  // to 350 it is 340, which becomes -20.
  if (d > 180.f) d -= 360.f;
  return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  // Returns the equivalent of the target nearest to `current`, not `target` itself: 350 towards 10
  // ends at 370, so the value never jumps by a turn.
  if (std::fabs(d) <= maxDelta) return current + d;
  return moveTowards(current, current + d, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float dt) {
  if (!(dt > 0.f)) return current;
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  // a cheap rational fit of exp(-x), exact enough for the spring and stable for any dt
  float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float goal = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits speed by limiting the distance the spring sees. At maxSpeed 10 and smoothTime 0.5 that
  // is 5 units, so going from 0 to 100 the spring aims at 5 for this step.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  // Needs the old velocity, so it is computed before the next line overwrites it; the position
  // below uses it as well.
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // the clamp on speed may move the spring's goal; never go past the real one
  if ((goal - current > 0.f) == (out > goal)) {
    out = goal;
    velocity = (out - goal) / dt;
  }
  return out;
}

vec3 smoothDamp(vec3 current, vec3 target, vec3& velocity, float smoothTime, float maxSpeed,
                float dt) {
  if (!(dt > 0.f)) return current;
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  vec3 change = current - target;
  vec3 goal = target;
  float maxChange = maxSpeed * smoothTime;
  float len = glm::length(change);
  // Shortens the whole vector instead of each axis, so the limit is the same in every direction
  // and the heading is kept.
  if (len > maxChange && len > 0.f) change = change / len * maxChange;
  target = current - change;
  vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  vec3 out = target + (change + temp) * decay;
  // Positive when the step went beyond the goal along the line of approach; sideways motion alone
  // does not count.
  if (glm::dot(goal - current, out - goal) > 0.f) {
    out = goal;
    velocity = vec3(0.f);
  }
  return out;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float dt) {
  // Moves the target to within half a turn of `current`, so the spring takes the short way.
  target = current + deltaAngle(current, target);
  return smoothDamp(current, target, velocity, smoothTime, maxSpeed, dt);
}

quat slerp(quat a, quat b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

vec3 slerp(vec3 a, vec3 b, float t) {
  t = clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  // A vector of almost no length has no direction to turn, so it is blended in a straight line.
  if (la < 1e-8f || lb < 1e-8f) return a + (b - a) * t;
  vec3 na = a / la, nb = b / lb;
  // Rounding can push the dot product slightly past 1, where acos() would return NaN.
  float c = std::clamp(glm::dot(na, nb), -1.f, 1.f);
  float theta = std::acos(c);
  float len = la + (lb - la) * t;
  // Nearly parallel vectors give a cross product too short to serve as an axis.
  if (theta < 1e-5f) return glm::normalize(na + (nb - na) * t) * len;
  vec3 axis = glm::cross(na, nb);
  if (glm::length(axis) < 1e-6f) {
    // opposite directions: any perpendicular axis is as short as another
    axis = glm::cross(na, std::fabs(na.y) < 0.9f ? kUp : kRight);
  }
  return glm::angleAxis(theta * t, glm::normalize(axis)) * na * len;
}

float angleBetween(quat a, quat b) {
  // A quaternion and its negative are the same rotation; dropping the sign measures the shorter
  // arc.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.f);
  return 2.f * std::acos(d) / kRad;
}

quat rotateTowards(quat from, quat to, float maxDegrees) {
  float angle = angleBetween(from, to);
  // Also keeps a zero angle out of the division below. With 90 degrees to go and maxDegrees 30,
  // the fraction is a third.
  if (angle < 1e-4f) return to;
  return slerp(from, to, std::min(1.f, maxDegrees / angle));
}

float linearToGamma(float v) {
  // Negative input becomes 0, which also keeps it out of pow(). Values above 1 are not clamped.
  if (v <= 0.f) return 0.f;
  if (v <= 0.0031308f) return v * 12.92f;
  return 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
}

float gammaToLinear(float v) {
  if (v <= 0.f) return 0.f;
  if (v <= 0.04045f) return v / 12.92f;
  return std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Alpha is a coverage, not a light level, so it passes through unchanged.
Color linearToGamma(Color c) {
  return {linearToGamma(c.r), linearToGamma(c.g), linearToGamma(c.b), c.a};
}
Color gammaToLinear(Color c) {
  return {gammaToLinear(c.r), gammaToLinear(c.g), gammaToLinear(c.b), c.a};
}

}  // namespace engine
