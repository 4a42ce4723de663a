/// MeshParts: the small helpers the game's models are put together with: a part's placement,
/// a ring of copies about the y axis, a thin torus. Header-only, for the model files of this room.
#pragma once

#include "engine/render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

namespace shmup::meshparts {

inline constexpr float kPi = 3.14159265358979f;

/// The placement of a part: moved to `p`, turned by `eulerDeg` (degrees), scaled by `s`.
inline engine::mat4 at(engine::vec3 p, engine::vec3 eulerDeg = engine::vec3(0),
                       engine::vec3 s = engine::vec3(1)) {
  engine::mat4 m = glm::translate(engine::mat4(1), p);
  m = m * glm::mat4_cast(engine::eulerToQuat(eulerDeg));
  return glm::scale(m, s);
}

/// A ring of `count` copies of `part` about the y axis at `radius`, each turned to face out.
inline void ring(engine::Mesh& m, const engine::Mesh& part, int count, float radius, float y = 0) {
  for (int i = 0; i < count; ++i) {
    float a = 360.f * static_cast<float>(i) / static_cast<float>(count);
    float r = a * kPi / 180.f;
    m.append(part, at({radius * std::sin(r), y, radius * std::cos(r)}, {0, a, 0}));
  }
}

/// A thin torus about the y axis: the lathe of a small circle set off from the axis.
inline engine::Mesh torus(float radius, float tube, int segments) {
  std::vector<engine::vec2> profile;
  for (int i = 0; i <= 8; ++i) {
    float a = -kPi / 2 + kPi * 2 * static_cast<float>(i) / 8.f;
    profile.push_back({radius + tube * std::cos(a), tube * std::sin(a)});
  }
  return engine::meshes::lathe(profile, segments, true);
}

}  // namespace shmup::meshparts
