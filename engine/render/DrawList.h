/// DrawList: what one camera (or one image-effect step) draws, in the words every graphics device
/// understands: views, instanced meshes, vertex arrays, full-screen passes and image copies. The
/// RenderSystem culls, lets each visible renderer append its items through a DrawContext, sorts
/// and batches them here; the device only executes the finished list. Storage is kept frame to
/// frame, so a warm frame allocates nothing.
#pragma once

#include "engine/math/Math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderTarget;
class Shader;
enum class CameraClear;

/// A corner of a line, particle or any other vertex-coloured geometry, in world space.
struct DrawVertex {
  vec3 position;
  vec2 uv;
  Color color;
};

enum class Topology : uint8_t { Triangles, Lines };

/// One step of a list, in order. Fields a step does not use stay at their defaults.
struct DrawCommand {
  enum class Op : uint8_t {
    View,        // `targetRect` of `target` (nullptr: the screen image), cleared as `clear` says
    Meshes,      // `mesh` through `material` once per matrix instances[first, first + count)
    Vertices,    // vertices[first, first + count) as `topology` through `material`
    FullScreen,  // one triangle over `target` (nullptr: the current view), `source` as _MainTex
    Copy,        // `source`'s `sourceRect` into `target`'s `targetRect` (nullptr: the screen image)
  };
  Op op = Op::View;
  Topology topology = Topology::Triangles;
  CameraClear clear{};
  int pass = -1;  // FullScreen: one pass of the shader, or every pass (-1)
  const Material* material = nullptr;
  const Mesh* mesh = nullptr;
  uint32_t first = 0, count = 0;
  RenderTarget* source = nullptr;
  RenderTarget* target = nullptr;
  glm::ivec4 sourceRect{0};
  glm::ivec4 targetRect{0};  // x, y, width, height in pixels from the bottom-left
  Color background{0};
};

class DrawList {
 public:
  std::vector<DrawCommand> commands;
  std::vector<mat4> instances;       // the model matrices of every Meshes step, back to back
  std::vector<DrawVertex> vertices;  // the vertices of every Vertices step, back to back

  /// Empties the list and keeps its storage.
  void clear() {
    commands.clear();
    instances.clear();
    vertices.clear();
  }
  bool empty() const { return commands.empty(); }

  void view(glm::ivec4 rect, CameraClear clear, Color background);
  void fullScreen(const Material& material, int pass = -1, RenderTarget* source = nullptr,
                  RenderTarget* target = nullptr);
  void copy(RenderTarget* source, glm::ivec4 sourceRect, RenderTarget* target,
            glm::ivec4 targetRect);
  /// Room for n vertices drawn through `material`, appended as a step of their own.
  DrawVertex* addVertices(const Material& material, size_t n,
                          Topology topology = Topology::Triangles);
};

/// What a renderer sees while it appends its items: the camera, and calls that queue geometry
/// for sorting. Items are sorted by queue; opaque ones (queue below 2500) by shader, material,
/// mesh and then front to back, blended ones by sorting order and then back to front. Runs of
/// the same mesh and material become one instanced step.
class DrawContext {
 public:
  const Camera& camera() const { return *camera_; }
  vec3 eye() const { return eye_; }
  vec3 forward() const { return forward_; }

  /// One mesh at `model`. Materials without a shader and meshes without triangles draw nothing.
  void mesh(const Mesh& mesh, const Material& material, const mat4& model) {
    meshInstances(mesh, material, &model, 1);
  }
  /// One mesh at many places; `models` must stay as it is until the list is built.
  void meshInstances(const Mesh& mesh, const Material& material, const mat4* models, size_t count);
  /// Room for n vertices drawn through `material`; valid until the next call on this context.
  /// nullptr when the material cannot draw (write nothing then).
  DrawVertex* vertices(const Material& material, size_t n, Topology topology = Topology::Triangles);
  /// A full-screen triangle through `material` within the camera's view (a sky, a fog layer).
  void fullScreen(const Material& material, int pass = -1);

  // the RenderSystem's side
  /// Starts a camera's items into `list` (which must already hold the camera's view step).
  void begin(const Camera& camera, DrawList& list);
  /// The depth (along the view axis) and sorting order the next renderer's items sort with.
  void setSortKey(float depth, int sortingOrder) {
    depth_ = depth;
    sortingOrder_ = sortingOrder;
  }
  /// Sorts and batches what was appended and writes the steps into the list.
  void finish();
  size_t itemCount() const { return items_.size(); }

 private:
  enum class Kind : uint8_t { Meshes, Vertices, FullScreen };
  struct Item {  // kept small: thousands are sorted each frame
    float depth;
    int queue;
    int sortingOrder;
    uint32_t payload;  // into payloads_
    const Shader* shader;
    const Material* material;
    const Mesh* mesh;
  };
  struct Payload {
    const mat4* models;  // Meshes
    uint32_t first;      // Vertices: into the list's vertices; FullScreen: the pass
    uint32_t count;
    Kind kind;
    Topology topology;
  };
  bool push(const Material& material, const Mesh* mesh, Payload payload);

  const Camera* camera_ = nullptr;
  DrawList* list_ = nullptr;
  vec3 eye_{0}, forward_{0, 0, 1};
  float depth_ = 0;
  int sortingOrder_ = 0;
  std::vector<Item> items_;
  std::vector<Payload> payloads_;
};

}  // namespace engine
