/// Math: glm plus the engine's axis and rotation conventions.
/// Right is +x, up is +y, forward is +z; Euler angles are degrees applied z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Color = glm::vec4;

inline constexpr vec3 kRight{1, 0, 0};
inline constexpr vec3 kUp{0, 1, 0};
inline constexpr vec3 kForward{0, 0, 1};

/// The rotation for Euler angles in degrees: z first, then x, then y (q = qy * qx * qz).
quat eulerToQuat(vec3 degrees);
/// Euler angles in degrees, each in [0, 360), such that eulerToQuat gives the same rotation.
vec3 quatToEuler(quat q);
/// A rotation of `degrees` about `axis` (normalised here).
quat angleAxis(float degrees, vec3 axis);
/// The rotation whose +z looks along `forward` and whose +y leans towards `up`.
/// A zero `forward` gives the identity; `forward` parallel to `up` picks another up.
quat lookRotation(vec3 forward, vec3 up = kUp);

}  // namespace engine
