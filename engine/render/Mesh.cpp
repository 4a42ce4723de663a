// Meshes: the registry, bounds and normals, and the procedural primitives.
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {
// Generates triangle geometry and hands it out by name from one process-wide registry. A shape
// function fills a local Builder, whose vertex, tri and quad calls grow the arrays and whose
// done() computes the bounds and moves the mesh out; cylinder, cone and capsule only compute a
// profile and leave the rest to lathe. Lookup goes first to meshes that already exist, then to
// builders, so a registered shape costs nothing until it is first asked for. Replacing or
// recreating a mesh writes into the same object and raises its version, which keeps held pointers
// valid and signals the change.
constexpr float kPi = 3.14159265358979f;

// Meshes sit behind unique_ptr, so their addresses survive a rehash of the map. builderNames
// exists beside builders because the unordered map keeps no registration order.
struct Registry {
  std::unordered_map<std::string, std::unique_ptr<Mesh>> byName;
  std::unordered_map<std::string, Mesh::Builder> builders;
  std::vector<std::string> builderNames;
  Registry();
};
Registry& registry() {
  // Constructed on first call, so the primitives are registered before any lookup or registration
  // can reach the maps.
  static Registry r;
  return r;
}

// a builder with its vertex/index appends
struct Builder {
  Mesh m;
  // Pushes to all three arrays together, which keeps normals and uvs at one per position, and
  // returns the new vertex's index for use in tri and quad.
  uint32_t vertex(vec3 p, vec3 n, vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
  }
  void tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  // Corners go in order around the perimeter; the two triangles share the diagonal from a to c.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  // Moves the mesh out, so the builder must not be used afterwards.
  Mesh done() {
    m.recalculateBounds();
    return std::move(m);
  }
};
}  // namespace

// Leaves the version alone; an empty mesh gets default bounds, since there is no first point to
// start from.
void Mesh::recalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  vec3 lo = positions[0], hi = lo;
  for (const vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds = Bounds::fromMinMax(lo, hi);
}

// Rebuilds normals from scratch and does not raise the version, so the caller still has to call
// markChanged.
void Mesh::recalculateNormals() {
  normals.assign(positions.size(), vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle with an index past the positions is skipped instead of reading out of range.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left unnormalised on purpose: its length is twice the triangle's area, so larger triangles
    // pull harder on the shared vertex normals.
    vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (vec3& n : normals) {
    float l = glm::length(n);
    // Vertices that no triangle uses, or whose contributions cancel, would divide by zero here;
    // they get straight up instead.
    n = l > 1e-12f ? n / l : vec3(0, 1, 0);
  }
}

// Keeps the name, and raises the version instead of resetting it, so an emptied mesh still counts
// as changed.
void Mesh::clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  indices.clear();
  bounds = {};
  markChanged();
}

void Mesh::append(const Mesh& o, const mat4& m) {
  // Taken before any push, because the other mesh's indices count from its own zero: with 8
  // vertices already here, its index 2 becomes 10.
  uint32_t base = static_cast<uint32_t>(positions.size());
  // Keeps normals perpendicular under uneven scale: stretching x by 2 scales a normal's x by 0.5
  // before it is normalised again. The matrix must be invertible.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  // Decides whether this mesh carries normals at all. An empty mesh passes as 0 == 0 and so starts
  // collecting them, while one with positions but no normals stays without. Normals the other mesh
  // lacks are filled with up, and uvs with zero, to keep the arrays in step.
  bool hadNormals = normals.size() == positions.size();
  bool hadUvs = uvs.size() == positions.size();
  for (size_t i = 0; i < o.positions.size(); ++i) {
    positions.push_back(vec3(m * vec4(o.positions[i], 1)));
    if (hadNormals)
      normals.push_back(i < o.normals.size() ? glm::normalize(nm * o.normals[i]) : vec3(0, 1, 0));
    if (hadUvs) uvs.push_back(i < o.uvs.size() ? o.uvs[i] : vec2(0));
  }
  for (uint32_t i : o.indices) indices.push_back(base + i);
  recalculateBounds();
  markChanged();
}

namespace meshes {

Mesh cube(vec3 size) {
  Builder b;
  vec3 h = size * 0.5f;
  // each face: its normal and two in-plane axes with cross(u, v) = normal
  const vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
                            {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (auto& f : faces) {
    vec3 n = f[0], u = f[1], v = f[2];
    // n, u and v are unit axes, so each corner has coordinates of +-1 and multiplying by h gives
    // the box corner. Faces don't share vertices, since each needs its own normal: 24 in all.
    uint32_t i0 = b.vertex((n - u - v) * h, n, {0, 0});
    uint32_t i1 = b.vertex((n + u - v) * h, n, {1, 0});
    uint32_t i2 = b.vertex((n + u + v) * h, n, {1, 1});
    uint32_t i3 = b.vertex((n - u + v) * h, n, {0, 1});
    b.quad(i0, i1, i2, i3);
  }
  return b.done();
}

Mesh sphere(float radius, int segments, int rings) {
  Builder b;
  // Fewer than 3 segments or 2 rings would enclose no volume.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / rings;
    float phi = v * kPi;  // from the bottom pole
    // Runs to segments inclusive: the last column repeats the first position with u = 1, so the
    // texture doesn't wrap backwards across the seam. The defaults give 25 * 17 = 425 vertices.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / segments;
      float th = u * 2 * kPi;
      vec3 n(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
      b.vertex(n * radius, n, {u, v});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // Each ring holds segments + 1 vertices, so c is the vertex directly above a.
      uint32_t a = r * (segments + 1) + s, c = a + segments + 1;
      b.quad(a, c, c + 1, a + 1);
    }
  return b.done();
}

// Sweeps each profile point into a ring and joins neighbouring rings. Normals point outward only
// if the profile runs from bottom to top, as going up gives dy > 0 and so a positive radial part.
// With fewer than two points the result is an empty mesh.
Mesh lathe(const std::vector<vec2>& profile, int segments, bool smooth) {
  Builder b;
  segments = std::max(segments, 3);
  if (profile.size() < 2) return b.done();
  // profile tangents give the normals: the outward normal of (dr, dy) is (dy, -dr)
  auto normalAt = [&](size_t i, size_t j) {
    vec2 d = profile[j] - profile[i];
    vec2 n(d.y, -d.x);
    float l = glm::length(n);
    // Two coincident profile points have no direction, so the normal falls back to pointing
    // straight out from the axis.
    return l > 1e-9f ? n / l : vec2(1, 0);
  };
  if (smooth) {
    for (size_t i = 0; i < profile.size(); ++i) {
      // End points take the normal of their only segment; inner ones average both neighbours,
      // which hides the crease between bands.
      vec2 n = i == 0                    ? normalAt(0, 1)
               : i + 1 == profile.size() ? normalAt(i - 1, i)
                                         : glm::normalize(normalAt(i - 1, i) + normalAt(i, i + 1));
      for (int s = 0; s <= segments; ++s) {
        float th = 2 * kPi * s / segments;
        float c = std::cos(th), sn = std::sin(th);
        b.vertex({profile[i].x * c, profile[i].y, profile[i].x * sn}, {n.x * c, n.y, n.x * sn},
                 {static_cast<float>(s) / segments, static_cast<float>(i) / (profile.size() - 1)});
      }
    }
    for (size_t i = 0; i + 1 < profile.size(); ++i)
      for (int s = 0; s < segments; ++s) {
        uint32_t a = static_cast<uint32_t>(i * (segments + 1) + s), c = a + segments + 1;
        b.quad(a, c, c + 1, a + 1);
      }
  } else {
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
      vec2 n = normalAt(i, i + 1);
      // Each band gets two rings of its own, so a profile point between bands is stored twice with
      // different normals and the edge stays hard. Around the axis the shading is still round.
      uint32_t base = static_cast<uint32_t>(b.m.positions.size());
      for (size_t k = i; k <= i + 1; ++k)
        for (int s = 0; s <= segments; ++s) {
          float th = 2 * kPi * s / segments;
          float c = std::cos(th), sn = std::sin(th);
          b.vertex(
              {profile[k].x * c, profile[k].y, profile[k].x * sn}, {n.x * c, n.y, n.x * sn},
              {static_cast<float>(s) / segments, static_cast<float>(k) / (profile.size() - 1)});
        }
      for (int s = 0; s < segments; ++s) {
        uint32_t a = base + s, c = a + segments + 1;
        b.quad(a, c, c + 1, a + 1);
      }
    }
  }
  return b.done();
}

Mesh cylinder(float radius, float height, int segments) {
  // The profile leaves the axis, climbs the side and returns to the axis, so its first and last
  // bands form the caps.
  float h = height * 0.5f;
  // flat shading keeps the caps' edges crisp
  return lathe({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments, false);
}

Mesh cone(float radius, float height, int segments) {
  float h = height * 0.5f;
  return lathe({{0, -h}, {radius, -h}, {0, h}}, segments, false);
}

Mesh capsule(float radius, float height, int segments, int rings) {
  std::vector<vec2> profile;
  // Half the straight part's length: height 2 and radius 0.5 give 0.5, putting the tips at y =
  // +-1. A height under twice the radius clamps to 0 and yields a sphere of that radius, taller
  // than asked.
  float half = std::max(height * 0.5f - radius, 0.f);
  rings = std::max(rings, 2);
  for (int i = 0; i <= rings; ++i) {
    float a = -kPi / 2 + (kPi / 2) * i / rings;
    profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
  }
  // Starts again at angle 0, so the equator appears once at -half and once at +half; the band
  // between these two rings is the straight side.
  for (int i = 0; i <= rings; ++i) {
    float a = (kPi / 2) * i / rings;
    profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
  }
  return lathe(profile, segments, true);
}

Mesh plane(float size, int cells) {
  Builder b;
  // At least one cell, as the count is also the divisor for u and v.
  cells = std::max(cells, 1);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
      b.vertex({(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
    }
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      uint32_t a = z * (cells + 1) + x, c = a + cells + 1;
      b.quad(a, c, c + 1, a + 1);
    }
  return b.done();
}

Mesh quad(float size) {
  Builder b;
  float h = size * 0.5f;
  uint32_t a = b.vertex({-h, -h, 0}, {0, 0, -1}, {0, 0});
  uint32_t c = b.vertex({h, -h, 0}, {0, 0, -1}, {1, 0});
  uint32_t d = b.vertex({h, h, 0}, {0, 0, -1}, {1, 1});
  uint32_t e = b.vertex({-h, h, 0}, {0, 0, -1}, {0, 1});
  b.quad(a, c, d, e);
  return b.done();
}

namespace {
// Twice the signed area of a, b, c: positive when c lies to the left of the line from a to b.
// Doubles limit rounding on thin triangles.
double cross2(vec2 a, vec2 b, vec2 c) {
  return static_cast<double>(b.x - a.x) * (c.y - a.y) -
         static_cast<double>(b.y - a.y) * (c.x - a.x);
}
// Expects a, b, c counter-clockwise. Points on an edge count as inside, so a vertex touching a
// candidate ear blocks it.
bool inside(vec2 p, vec2 a, vec2 b, vec2 c) {
  return cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0;
}
// ear clipping of a simple polygon in counter-clockwise order; indices into `poly`
std::vector<uint32_t> triangulate(std::vector<vec2> poly) {
  std::vector<uint32_t> idx(poly.size()), out;
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  // A negative sum means clockwise input. Only the index list is reversed, so the results still
  // refer to the caller's points.
  if (area < 0) std::reverse(idx.begin(), idx.end());
  // An upper limit on passes; each pass removes one vertex or ends the loop.
  size_t guard = idx.size() * idx.size() + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      uint32_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i],
               c = idx[(i + 1) % idx.size()];
      // Skips reflex and collinear corners, which can't be ears.
      if (cross2(poly[a], poly[b], poly[c]) <= 0) continue;
      bool ear = true;
      for (uint32_t k : idx)
        if (k != a && k != b && k != c && inside(poly[k], poly[a], poly[b], poly[c])) {
          ear = false;
          break;
        }
      if (!ear) continue;
      // For a counter-clockwise square the first ear is 3, 0, 1, leaving 1, 2, 3 as the last
      // triangle: n points give n - 2 triangles.
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not a simple polygon: keep what was found
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}
}  // namespace

Mesh extrude(const std::vector<vec2>& outline, float height) {
  Builder b;
  // An outline needs three points to have an area; fewer give an empty mesh. The closing edge is
  // implied, so the first point need not be repeated.
  if (outline.size() < 3) return b.done();
  float h = height * 0.5f;
  // outline (x, z) seen from above (+y); caps
  std::vector<uint32_t> tris = triangulate(outline);
  vec2 lo = outline[0], hi = outline[0];
  for (vec2 p : outline) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The floor avoids dividing by zero in the cap uvs when all points share an x or a z.
  vec2 ext = glm::max(hi - lo, vec2(1e-6f));
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap ? h : -h;
    vec3 n(0, cap ? 1.f : -1.f, 0);
    uint32_t base = static_cast<uint32_t>(b.m.positions.size());
    for (vec2 p : outline) b.vertex({p.x, y, p.y}, n, (p - lo) / ext);
    for (size_t i = 0; i < tris.size(); i += 3)
      b.tri(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
  }
  // walls, flat per edge; the outward side is decided by the outline's orientation
  double area = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    vec2 a = outline[i], c = outline[(i + 1) % outline.size()];
    area += static_cast<double>(a.x) * c.y - static_cast<double>(c.x) * a.y;
  }
  // The edge normal (d.y, -d.x) points outward for a positive area, so clockwise outlines need it
  // flipped.
  float sign = area >= 0 ? 1.f : -1.f;
  // Distance walked along the outline: wall u grows in length units instead of 0 to 1, so a unit
  // square's walls span u from 0 to 4.
  float run = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    vec2 a = outline[i], c = outline[(i + 1) % outline.size()];
    vec2 d = c - a;
    float len = glm::length(d);
    // Repeated points make an edge without direction, which could not be normalised.
    if (len < 1e-9f) continue;
    vec3 n = glm::normalize(vec3(d.y, 0, -d.x)) * sign;
    uint32_t i0 = b.vertex({a.x, -h, a.y}, n, {run, 0});
    uint32_t i1 = b.vertex({c.x, -h, c.y}, n, {run + len, 0});
    uint32_t i2 = b.vertex({c.x, h, c.y}, n, {run + len, 1});
    uint32_t i3 = b.vertex({a.x, h, a.y}, n, {run, 1});
    b.quad(i0, i1, i2, i3);
    run += len;
  }
  return b.done();
}

}  // namespace meshes

namespace {
// Defined down here because it needs the shape functions above. The lambdas are there to apply
// default arguments, which a plain function pointer would lose.
Registry::Registry() {
  const std::pair<const char*, Mesh (*)()> primitives[] = {
      {"Cube", [] { return meshes::cube(); }},         {"Sphere", [] { return meshes::sphere(); }},
      {"Cylinder", [] { return meshes::cylinder(); }}, {"Cone", [] { return meshes::cone(); }},
      {"Plane", [] { return meshes::plane(); }},       {"Quad", [] { return meshes::quad(); }},
      {"Capsule", [] { return meshes::capsule(); }}};
  for (auto [name, fn] : primitives) {
    builders.emplace(name, fn);
    builderNames.emplace_back(name);
  }
}

// Sets the name after the builder runs, so the registered name wins over one the builder chose,
// and computes bounds even if the builder did not.
Mesh build(const std::string& name, const Mesh::Builder& fn) {
  Mesh m = fn();
  m.name = name;
  m.recalculateBounds();
  return m;
}
}  // namespace

const std::vector<std::string>& Mesh::builtinNames() {
  // A separate list from the table in the Registry constructor: a new primitive has to be added to
  // both.
  static const std::vector<std::string> names = {"Cube",  "Sphere", "Cylinder", "Cone",
                                                 "Plane", "Quad",   "Capsule"};
  return names;
}

const std::vector<std::string>& Mesh::builderNames() { return registry().builderNames; }

// An empty function is ignored. Registering a known name again swaps the builder but keeps its
// place in the name order.
void Mesh::registerBuilder(std::string_view name, Builder fn) {
  if (!fn) return;
  auto& r = registry();
  std::string key(name);
  auto [it, added] = r.builders.insert_or_assign(key, std::move(fn));
  if (added) r.builderNames.push_back(key);
  if (auto m = r.byName.find(key); m != r.byName.end()) {
    // The assignment below overwrites every field, version included, so the old count is saved and
    // continued: a mesh at version 5 becomes 6 instead of falling back to the fresh mesh's 1.
    uint32_t version = m->second->version;
    *m->second = build(key, it->second);
    m->second->version = version + 1;
  }
}

Mesh* Mesh::findAsset(std::string_view name) {
  auto& r = registry();
  std::string key(name);
  // Existing meshes come first, so one made by create() hides a builder of the same name.
  if (auto it = r.byName.find(key); it != r.byName.end()) return it->second.get();
  auto b = r.builders.find(key);
  if (b == r.builders.end()) return nullptr;
  // The mesh is stored only after its builder returns, so a builder that throws leaves no entry
  // behind.
  auto owned = std::make_unique<Mesh>(build(key, b->second));
  Mesh* p = owned.get();
  r.byName.emplace(std::move(key), std::move(owned));
  return p;
}

// Clearing in place keeps earlier pointers valid, but their holders see the mesh go empty. This
// also applies to a builder's mesh of that name, which findAsset then won't build again.
Mesh& Mesh::create(std::string_view name) {
  auto& r = registry();
  auto& slot = r.byName[std::string(name)];
  if (!slot)
    slot = std::make_unique<Mesh>();
  else
    slot->clear();
  slot->name = std::string(name);
  return *slot;
}

}  // namespace engine
