// Renderers, mesh filters, line renderers and lights: fields, materials, bounds and what the
// mesh and line renderers append to a camera's draw list.
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Supplies what the render system needs from drawable components and lights: registration, a
// material, world bounds and draw items. A component adds itself to the render system when enabled
// and removes itself when disabled. While a camera's list is built, appendDrawItems() pairs
// geometry in world space with the result of drawMaterial(), so changes to a material, mesh or
// node show in the next list without further calls. Mesh bounds are cached until the mesh or node
// changes, while line bounds are worked out from the points on each call.
void Renderer::describe(Describe<Renderer>& d) {
  d.property(
       "material", [](Renderer& r) { return r.material_; },
       [](Renderer& r, const Asset<Material>& m) { r.material_ = m; })
      .field("sortingOrder", &Renderer::sortingOrder);
}

Renderer::Renderer(const Renderer& other)
    : Component(other), sortingOrder(other.sortingOrder), material_(other.material_) {
  // The clone gets a deep copy, so editing its material leaves the original alone. entry_ and
  // visible_ are not copied: the clone starts unregistered (-1) and unseen.
  if (other.instance_) instance_ = std::make_unique<Material>(*other.instance_);
}

Renderer::~Renderer() = default;

// Null is allowed: the name becomes empty and drawMaterial() falls back to "Default". References
// obtained earlier from material() die with the instance.
void Renderer::setSharedMaterial(Material* m) {
  material_.ptr = m;
  material_.name = m ? m->name : std::string();
  instance_.reset();  // a new shared material replaces what was drawn; a later material() copies it
}

// The copy is taken once, so later edits to the shared material no longer reach this renderer.
// "Default" must exist when no shared material is set, as the result is dereferenced.
Material& Renderer::material() {
  if (!instance_) {
    const Material& from = material_.ptr ? *material_.ptr : *Material::findAsset("Default");
    instance_ = std::make_unique<Material>(from);
    instance_->name = from.name + " (Instance)";
  }
  return *instance_;
}

Material& Renderer::drawMaterial() const {
  if (instance_) return *instance_;
  if (material_.ptr) return *material_.ptr;
  // Looked up once per process, on the first draw that finds neither an instance nor a shared
  // material.
  static Material* fallback = Material::findAsset("Default");
  return *fallback;
}

void Renderer::onEnable() { world().system<RenderSystem>().add(*this); }

void Renderer::onDisable() {
  // findSystem() may return null, unlike the access in onEnable(), so disabling also works in a
  // world that has no render system.
  if (auto* rs = world().findSystem<RenderSystem>()) rs->remove(*this);
}

void renderersInChildren(SceneObject& o, std::vector<Renderer*>& out, bool includeInactive) {
  o.getComponentsInChildren<Renderer>(out, includeInactive);
}

// ---- MeshFilter, MeshRenderer

void MeshFilter::describe(Describe<MeshFilter>& d) {
  d.property(
      "mesh", [](MeshFilter& f) { return f.mesh_; },
      [](MeshFilter& f, const Asset<Mesh>& m) { f.mesh_ = m; });
}

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
  // Reads and writes only the renderer's own mesh; one that comes from a MeshFilter is not
  // reported here.
  d.property(
      "mesh", [](MeshRenderer& r) { return r.mesh_; },
      [](MeshRenderer& r, const Asset<Mesh>& m) { r.mesh_ = m; });
}

// The renderer's own mesh wins over the MeshFilter's; null means there is nothing to draw.
Mesh* MeshRenderer::mesh() const {
  if (mesh_.ptr) return mesh_.ptr;
  if (auto* f = getComponent<MeshFilter>()) return f->sharedMesh();
  return nullptr;
}

Bounds MeshRenderer::worldBounds() const {
  const Node& n = node();
  BoundsCache& c = cache_;
  // the common case first: the same mesh, unmoved
  const Mesh* m = mesh_.ptr ? mesh_.ptr : mesh();
  // The pointer alone would miss a mesh edited in place, so its local bounds are compared too. The
  // comparison is exact: any change, however small, rebuilds the cache.
  if (c.known && m == c.source && n.moves() == c.moves &&
      (!m || (m->bounds.center == c.mesh.center && m->bounds.extents == c.mesh.extents)))
    return c.world;
  const mat4& w = n.localToWorld();
  if (m) {
    c.world = m->bounds.transformed(w);
    c.mesh = m->bounds;
  } else {
    // Without a mesh the bounds shrink to a point at the node's position, the translation column
    // of the matrix.
    c.world = Bounds{vec3(w[3]), vec3(0)};
  }
  c.source = m;
  c.moves = n.moves();
  c.known = true;
  return c.world;
}

void MeshRenderer::appendDrawItems(DrawContext& ctx) const {
  if (const Mesh* m = mesh()) ctx.mesh(*m, drawMaterial(), node().localToWorld());
}

// ---- LineRenderer

void LineRenderer::describe(Describe<LineRenderer>& d) {
  d.field("points", &LineRenderer::points)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("startWidth", &LineRenderer::startWidth)
      .field("endWidth", &LineRenderer::endWidth)
      .field("startColor", &LineRenderer::startColor)
      .field("endColor", &LineRenderer::endColor)
      .field("tileTexture", &LineRenderer::tileTexture);
}

void LineRenderer::onCreate() {
  // a line with no material of its own draws with the line shader, not the lit default
  if (!sharedMaterial()) setSharedMaterial(Material::findAsset("Default-Line"));
}

// Never grows the line: an index outside the existing points is logged and changes nothing.
void LineRenderer::setPosition(int index, vec3 p) {
  if (index < 0 || static_cast<size_t>(index) >= points.size()) {
    log::error("LineRenderer on {}: point index {} is out of range (it has {} points)",
               object().path(), index, points.size());
    return;
  }
  points[static_cast<size_t>(index)] = p;
}

// Out of range gives the zero vector without logging, so it can't be told from a real point at the
// origin.
vec3 LineRenderer::getPosition(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= points.size()) return vec3(0);
  return points[static_cast<size_t>(index)];
}

// Does no range check; callers must pass an index below points.size().
vec3 LineRenderer::worldPoint(size_t i) const {
  return useWorldSpace ? points[i] : node().transformPoint(points[i]);
}

Bounds LineRenderer::worldBounds() const {
  if (points.empty()) return {node().position(), vec3(0)};
  vec3 lo = worldPoint(0), hi = lo;
  for (size_t i = 1; i < points.size(); ++i) {
    vec3 p = worldPoint(i);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The ribbon reaches half its width to either side of the line, and widths between the ends
  // never exceed the larger one. Widths 0.2 and 0.6 pad by 0.3.
  float pad = std::max(startWidth, endWidth) * 0.5f;
  return Bounds::fromMinMax(lo - pad, hi + pad);
}

void LineRenderer::appendDrawItems(DrawContext& ctx) const {
  const size_t n = points.size();
  if (n < 2) return;
  float total = 0;
  for (size_t i = 1; i < n; ++i) total += glm::length(worldPoint(i) - worldPoint(i - 1));
  // When all points coincide there is no length to divide by for t0 and t1, so this must come
  // before the loop.
  if (total <= 0) return;
  // Two triangles per segment: 4 points give 3 segments and 18 vertices. The loop fills every one,
  // even for a segment of zero length.
  DrawVertex* out = ctx.vertices(drawMaterial(), (n - 1) * 6);
  if (!out) return;
  const vec3 eye = ctx.eye();
  float run = 0;
  vec3 prev = worldPoint(0);
  for (size_t i = 0; i + 1 < n; ++i) {
    vec3 a = prev, b = worldPoint(i + 1);
    float seg = glm::length(b - a);
    // Width and colour follow distance, not point index. Segments of length 1 and 3 span 0 to 0.25
    // and 0.25 to 1.
    float t0 = run / total, t1 = (run + seg) / total;
    vec3 dir = seg > 1e-9f ? (b - a) / seg : vec3(1, 0, 0);
    // the ribbon turns to face the eye about its own axis
    vec3 side = glm::cross(dir, eye - (a + b) * 0.5f);
    float sl = glm::length(side);
    // The cross product vanishes when the eye lies on the segment's axis; a fixed side avoids
    // dividing by zero.
    side = sl > 1e-9f ? side / sl : vec3(0, 1, 0);
    float w0 = (startWidth + (endWidth - startWidth) * t0) * 0.5f;
    float w1 = (startWidth + (endWidth - startWidth) * t1) * 0.5f;
    Color c0 = startColor + (endColor - startColor) * t0;
    Color c1 = startColor + (endColor - startColor) * t1;
    // Tiled, u counts world units and the texture repeats with length; otherwise it is stretched
    // once from 0 to 1 over the whole line.
    float u0 = tileTexture ? run : t0, u1 = tileTexture ? run + seg : t1;
    DrawVertex v0{a - side * w0, {u0, 0}, c0}, v1{a + side * w0, {u0, 1}, c0};
    DrawVertex v2{b - side * w1, {u1, 0}, c1}, v3{b + side * w1, {u1, 1}, c1};
    DrawVertex* q = out + i * 6;
    // The triangles v0 v2 v3 and v0 v3 v1 share the diagonal from v0 to v3.
    q[0] = v0, q[1] = v2, q[2] = v3, q[3] = v0, q[4] = v3, q[5] = v1;
    run += seg;
    prev = b;
  }
}

// ---- Light

void Light::describe(Describe<Light>& d) {
  d.field("lightType", &Light::lightType)  // "type" names the component in scene files
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("cullingMask", &Light::cullingMask);
}

void Light::onEnable() { world().system<RenderSystem>().add(*this); }
void Light::onDisable() {
  if (auto* rs = world().findSystem<RenderSystem>()) rs->remove(*this);
}

}  // namespace engine
