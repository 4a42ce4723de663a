/// Interpolation: the scalar, angle, vector and rotation helpers gameplay code leans on every
/// frame (move/rotate towards, critically damped smoothing, wrapping, triangle wave, colour
/// space conversion). Angles are degrees, as everywhere in the engine; nothing allocates.
#pragma once

#include "engine/math/Math.h"

namespace engine {

/// `v` clamped to [0, 1].
float clamp01(float v);
/// True when `a` and `b` differ by less than a millionth of the larger magnitude (with an
/// absolute floor of 8 float epsilons, so comparisons against zero work).
bool approximately(float a, float b);

/// `t` wrapped into [0, length); a length of zero or less gives 0.
float repeat(float t, float length);
/// `t` bouncing between 0 and `length` (period 2 × length); a length of zero or less gives 0.
float pingPong(float t, float length);
/// Rises linearly from `low` to `high` and falls back, period 2 × (high − low); 0 at `low`.
float triangleWave(float t, float low, float high);
/// Where `v` lies between `a` and `b`, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float v);

/// `current` moved towards `target` by at most `maxDelta`, never overshooting.
float moveTowards(float current, float target, float maxDelta);
vec3 moveTowards(vec3 current, vec3 target, float maxDistance);

/// The shortest signed difference from angle `current` to `target`, in (−180, 180].
float deltaAngle(float current, float target);
/// Interpolates angles the short way round; `t` is clamped to [0, 1].
float lerpAngle(float a, float b, float t);
/// Like moveTowards, but the short way round the circle.
float moveTowardsAngle(float current, float target, float maxDelta);

/// Critically damped spring towards `target`: reaches it in roughly `smoothTime` seconds
/// without overshoot. `velocity` carries the spring's state between calls; `maxSpeed` caps the
/// speed. A zero `dt` (a paused game) leaves value and velocity as they are.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float dt);
vec3 smoothDamp(vec3 current, vec3 target, vec3& velocity, float smoothTime, float maxSpeed,
                float dt);
/// smoothDamp for angles in degrees, turning the short way round.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float dt);

/// Spherical interpolation the short way round; `t` is clamped to [0, 1].
quat slerp(quat a, quat b, float t);
/// Spherical interpolation of directions (and linear of their lengths); `t` clamped to [0, 1].
vec3 slerp(vec3 a, vec3 b, float t);
/// `from` turned towards `to` by at most `maxDegrees`, never past it.
quat rotateTowards(quat from, quat to, float maxDegrees);
/// The angle in degrees between two rotations (0..180).
float angleBetween(quat a, quat b);

/// sRGB transfer curve, for one channel in [0, 1].
float linearToGamma(float v);
float gammaToLinear(float v);
/// Converts r, g and b; alpha is linear in both spaces and kept.
Color linearToGamma(Color c);
Color gammaToLinear(Color c);

}  // namespace engine
