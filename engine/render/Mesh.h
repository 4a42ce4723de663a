/// Mesh: triangle geometry by name: the procedural primitives, meshes from builders registered
/// by name (a game registers its models, made with the lathes and extrusions below), and meshes
/// built at run time. The registry owns every mesh for the life of the process; the GPU copy is
/// refreshed when `version` changes.
#pragma once

#include "engine/render/Bounds.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Mesh {
 public:
  std::string name;
  std::vector<vec3> positions;
  std::vector<vec3> normals;      // empty, or one per position
  std::vector<vec2> uvs;          // empty, or one per position
  std::vector<uint32_t> indices;  // three per triangle
  Bounds bounds;
  uint32_t version = 1;

  /// Call after editing the arrays so the GPU copy follows.
  void markChanged() { ++version; }
  void recalculateBounds();
  /// Smooth normals from the triangles (area-weighted), for meshes built without them.
  void recalculateNormals();
  void clear();
  /// Appends another mesh carried through a matrix (normals by its inverse transpose).
  void append(const Mesh& other, const mat4& m = mat4(1));
  size_t triangleCount() const { return indices.size() / 3; }

  /// A registered mesh by name, built on first use by its builder; nullptr when none.
  static Mesh* findAsset(std::string_view name);
  /// A new (or the existing) run-time mesh of that name, empty.
  static Mesh& create(std::string_view name);
  /// Names the mesh `fn` builds (its bounds are computed afterwards). A mesh of that name that
  /// was built already is rebuilt in place, so renderers holding it draw the new one.
  using Builder = std::function<Mesh()>;
  static void registerBuilder(std::string_view name, Builder fn);
  /// Names of the engine's own primitives.
  static const std::vector<std::string>& builtinNames();
  /// Names of every mesh a builder makes, the primitives included, in registration order.
  static const std::vector<std::string>& builderNames();

  // the renderer's copy
  mutable uint32_t gpuVao = 0, gpuVbo = 0, gpuIbo = 0, gpuVersion = 0, gpuDevice = 0,
                   gpuIndexCount = 0, gpuVertexCount = 0, gpuIndexCapacity = 0;
};

/// Builders; each returns a mesh centred on the origin with normals and uvs.
namespace meshes {
Mesh cube(vec3 size = vec3(1));
Mesh sphere(float radius = 0.5f, int segments = 24, int rings = 16);
Mesh cylinder(float radius = 0.5f, float height = 2, int segments = 24);
Mesh cone(float radius = 0.5f, float height = 1, int segments = 24);
/// The xz ground plane facing +y, `size` on a side, divided into cells.
Mesh plane(float size = 10, int cells = 10);
/// A unit quad in the xy plane facing -z (towards a camera that looks along +z).
Mesh quad(float size = 1);
Mesh capsule(float radius = 0.5f, float height = 2, int segments = 24, int rings = 8);
/// Turns a profile of (radius, y) points about the y axis.
Mesh lathe(const std::vector<vec2>& profile, int segments, bool smooth = true);
/// Extrudes a closed outline in the xz plane (counter-clockwise seen from above) from
/// y = -height/2 to +height/2, with caps; the outline may be concave (ear clipping).
Mesh extrude(const std::vector<vec2>& outline, float height);
}  // namespace meshes

}  // namespace engine
