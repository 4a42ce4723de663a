// The neutral half of drawing: lists of steps, and the sorting and batching of what renderers
// append, so that every device draws the same things in the same order.
#include "engine/render/DrawList.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

// Produces draw commands in two ways: DrawList's own methods append a step at once in call order,
// while DrawContext gathers items after begin, then sorts and writes them in finish. Vertex space
// is reserved in the list as soon as it is asked for, but mesh matrices are copied only in finish,
// so a caller's matrix array must live until then. Commands refer to vertices and instances by
// offset, which stays valid as those arrays grow, and to materials and meshes by address.
void DrawList::view(glm::ivec4 rect, CameraClear clear, Color background) {
  DrawCommand& c = commands.emplace_back();
  c.op = DrawCommand::Op::View;
  c.targetRect = rect;
  c.clear = clear;
  c.background = background;
}

void DrawList::fullScreen(const Material& material, int pass, RenderTarget* source,
                          RenderTarget* target) {
  DrawCommand& c = commands.emplace_back();
  c.op = DrawCommand::Op::FullScreen;
  c.material = &material;
  c.pass = pass;
  c.source = source;
  c.target = target;
}

void DrawList::copy(RenderTarget* source, glm::ivec4 sourceRect, RenderTarget* target,
                    glm::ivec4 targetRect) {
  DrawCommand& c = commands.emplace_back();
  c.op = DrawCommand::Op::Copy;
  c.source = source;
  c.sourceRect = sourceRect;
  c.target = target;
  c.targetRect = targetRect;
}

DrawVertex* DrawList::addVertices(const Material& material, size_t n, Topology topology) {
  DrawCommand& c = commands.emplace_back();
  c.op = DrawCommand::Op::Vertices;
  c.material = &material;
  c.topology = topology;
  c.first = static_cast<uint32_t>(vertices.size());
  c.count = static_cast<uint32_t>(n);
  vertices.resize(vertices.size() + n);
  // The caller fills its n vertices through this pointer before adding more, as a later resize may
  // move the array.
  return vertices.data() + c.first;
}

// ---- DrawContext

void DrawContext::begin(const Camera& camera, DrawList& list) {
  camera_ = &camera;
  list_ = &list;
  eye_ = camera.node().position();
  forward_ = camera.node().forward();
  depth_ = 0;
  sortingOrder_ = 0;
  // Items left from a camera that was never finished are dropped here, not carried into this one.
  items_.clear();
  payloads_.clear();
}

// Splits each item into a small sort record and a payload found by index, so sorting leaves the
// payloads where they are. The record takes the depth and sorting order current at this moment, so
// both must be set before the call.
bool DrawContext::push(const Material& material, const Mesh* mesh, Payload payload) {
  const Shader* s = material.shader();
  if (!s || !list_) return false;
  items_.push_back({depth_, material.renderQueue(), sortingOrder_,
                    static_cast<uint32_t>(payloads_.size()), s, &material, mesh});
  payloads_.push_back(payload);
  return true;
}

void DrawContext::meshInstances(const Mesh& mesh, const Material& material, const mat4* models,
                                size_t count) {
  if (mesh.indices.empty() || count == 0 || !models) return;
  push(material, &mesh,
       {models, 0, static_cast<uint32_t>(count), Kind::Meshes, Topology::Triangles});
}

DrawVertex* DrawContext::vertices(const Material& material, size_t n, Topology topology) {
  // Repeats the conditions push checks, so push cannot refuse below and leave reserved vertices
  // that no item refers to.
  if (n == 0 || !material.shader() || !list_) return nullptr;
  DrawList& l = *list_;
  uint32_t first = static_cast<uint32_t>(l.vertices.size());
  push(material, nullptr, {nullptr, first, static_cast<uint32_t>(n), Kind::Vertices, topology});
  l.vertices.resize(l.vertices.size() + n);
  return l.vertices.data() + first;
}

void DrawContext::fullScreen(const Material& material, int pass) {
  // The pass number travels in the payload's first field, and finish reads it back from there.
  push(material, nullptr,
       {nullptr, static_cast<uint32_t>(pass), 0, Kind::FullScreen, Topology::Triangles});
}

void DrawContext::finish() {
  if (!list_) return;
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // Both queues are equal by this point, so testing one covers both items.
    if (a.queue >= 2500) {
      // blended: painter's order, far to near
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      return a.depth > b.depth;
    }
    // opaque: batch by shader, material and mesh; front to back within a batch
    if (a.shader != b.shader) return a.shader < b.shader;
    // Address order has no meaning of its own; it only makes equal pointers neighbours, so that
    // the loop below can merge them.
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.depth < b.depth;
  });
  DrawList& l = *list_;
  for (size_t i = 0; i < items_.size();) {
    const Item& it = items_[i];
    const Payload& p = payloads_[it.payload];
    if (p.kind == Kind::Vertices) {
      DrawCommand& c = l.commands.emplace_back();
      c.op = DrawCommand::Op::Vertices;
      c.material = it.material;
      c.topology = p.topology;
      c.first = p.first;
      c.count = p.count;
      ++i;
      continue;
    }
    if (p.kind == Kind::FullScreen) {
      l.fullScreen(*it.material, static_cast<int>(p.first));
      ++i;
      continue;
    }
    // a run of one mesh through one material is one instanced step
    DrawCommand& c = l.commands.emplace_back();
    c.op = DrawCommand::Op::Meshes;
    c.material = it.material;
    c.mesh = it.mesh;
    c.first = static_cast<uint32_t>(l.instances.size());
    size_t j = i;
    for (; j < items_.size(); ++j) {
      const Item& next = items_[j];
      const Payload& q = payloads_[next.payload];
      // Only neighbours in sorted order merge, so blended items keep their far-to-near order even
      // when another mesh falls between two equal ones. With no instances yet, items A, A, B
      // holding 1, 3 and 2 matrices become two steps: first 0 with count 4, then first 4 with
      // count 2.
      if (q.kind != Kind::Meshes || next.material != it.material || next.mesh != it.mesh) break;
      l.instances.insert(l.instances.end(), q.models, q.models + q.count);
    }
    c.count = static_cast<uint32_t>(l.instances.size()) - c.first;
    // The inner loop accepts at least the item it starts on, so this always moves forward.
    i = j;
  }
  // The matrices are copied by now, so the borrowed pointers can go, and a second finish adds
  // nothing.
  items_.clear();
  payloads_.clear();
}

}  // namespace engine
