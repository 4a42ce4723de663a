// The ocean's grid, its per-camera projector and its wave state: everything the ocean shader
// needs to spread the unit grid over the visible water and displace it by the four waves.
#include "game/rendering/Ocean.h"

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DepthTexture.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/rendering/VectorHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace shmup {

using engine::mat4;
using engine::vec2;
using engine::vec3;
using engine::vec4;

// Static, so one switch turns the debug drawing on for every ocean at once.
bool Ocean::DebugMode = false;

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr float kTwoPi = 6.28318530717959f;

// Limits rather than wraps: 370 becomes 360 and -10 becomes 0.
float clampAngle(float v) { return std::clamp(v, 0.f, 360.f); }

// A plane ray cast as the engine's vector library does it: no hit along a parallel ray
// (distance 0), else the signed distance, a hit only in front of the origin.
bool castHorizontal(float height, vec3 origin, vec3 dir, float& t) {
  // Only a y that is practically zero counts as parallel. Setting t to 0 matters to PreRender,
  // which ignores the result and then lands on the ray's origin.
  if (std::fabs(dir.y) < 8 * FLT_TRUE_MIN) {
    t = 0;
    return false;
  }
  // From y 10 with dir.y -0.5 down to height 0, t is -10 / -0.5 = 20. A plane behind the origin
  // still writes its negative distance.
  t = (height - origin.y) / dir.y;
  return t > 0;
}

// A vector too short to have a direction becomes exactly zero instead of dividing by nearly
// nothing. PreRender's test for a missing projector frame relies on that exact zero.
vec3 normalized(vec3 v) {
  float len = glm::length(v);
  return len > 0.00001f ? v / len : vec3(0);
}

// Dividing by w completes a perspective transform. A w of 0 is not caught here; PreRender checks
// its results for finite values before using them.
vec3 transformPoint(const mat4& m, vec3 p) {
  vec4 r = m * vec4(p, 1);
  return vec3(r) / r.w;
}

bool finite(const mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}
bool finite(vec4 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

float lerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

// The distance covered in one frame, pointing along the angle: 90 degrees at speed 2 over 0.5 s
// gives about (0, 1).
vec2 scroll(float angleDeg, float speed, float dt) {
  float a = angleDeg * kDegToRad;
  return vec2(std::cos(a), std::sin(a)) * speed * dt;
}

}  // namespace

void Ocean::describe(engine::Describe<Ocean>& d) {
  d.field("mat", &Ocean::mat)
      .field("sun", &Ocean::sun)
      .field("windAngle", &Ocean::windAngle)
      .field("waveAngles", &Ocean::waveAngles)
      .field("waveSpeeds", &Ocean::waveSpeeds)
      .field("waveScales", &Ocean::waveScales)
      .field("waveLengths", &Ocean::waveLengths)
      .field("waveExponents", &Ocean::waveExponents)
      .field("waveOffsets", &Ocean::waveOffsets)
      .field("waveDirection01", &Ocean::waveDirection01)
      .field("waveDirection23", &Ocean::waveDirection23)
      .field("waveConstants", &Ocean::waveConstants)
      .field("waveDerivativeConstants", &Ocean::waveDerivativeConstants)
      .field("normalMapAngle0", &Ocean::normalMapAngle0)
      .field("normalMapAngle1", &Ocean::normalMapAngle1)
      .field("normalMapSpeed0", &Ocean::normalMapSpeed0)
      .field("normalMapSpeed1", &Ocean::normalMapSpeed1)
      .field("normalMapOffset0", &Ocean::normalMapOffset0)
      .field("normalMapOffset1", &Ocean::normalMapOffset1)
      .field("foamMapAngle", &Ocean::foamMapAngle)
      .field("foamMapSpeed", &Ocean::foamMapSpeed)
      .field("foamMapOffset", &Ocean::foamMapOffset)
      .field("meshResolutionX", &Ocean::meshResolutionX)
      .field("meshResolutionY", &Ocean::meshResolutionY)
      .field("meshBoundsSize", &Ocean::meshBoundsSize)
      .field("mainCameraOnly", &Ocean::mainCameraOnly)
      .field("sceneCameraFixFarPlane", &Ocean::sceneCameraFixFarPlane)
      .field("sceneCameraFarPlane", &Ocean::sceneCameraFarPlane)
      .field("meshRenderer", &Ocean::meshRenderer)
      .field("meshFilter", &Ocean::meshFilter)
      .field("position", &Ocean::position)
      .field("scaleSum", &Ocean::scaleSum)
      .field("farPlaneDuringRendering", &Ocean::farPlaneDuringRendering)
      .call("CreateQuadMesh", &Ocean::CreateQuadMesh)
      .call("UpdateParams", &Ocean::UpdateParams)
      .call("SendParamsToShader", &Ocean::SendParamsToShader);
}

Ocean::Ocean() {
  // Twelve frustum edges can each cross two planes, so 24 points is the most a camera yields and
  // the per-camera work never reallocates.
  region_.reserve(24);
  projected_.reserve(24);
}

// ---- properties

void Ocean::OceanMaterial(engine::Material* m) {
  // Pointer and name are changed together so the asset reference stays consistent; null clears
  // both.
  mat.ptr = m;
  mat.name = m ? m->name : std::string();
}
void Ocean::SunLight(engine::Light* l) { sun = l; }

// Builds whether or not a grid exists yet. With no mesh filter known, the new mesh is only held in
// mesh_.
void Ocean::rebuildIfBuilt() { CreateQuadMesh(); }

void Ocean::ScreenSpaceMeshResolutionX(int v) {
  // Clamped before the comparison, so asking for 0 or -5 on a grid already at 1 does not trigger a
  // rebuild.
  v = std::max(v, 1);
  if (v == meshResolutionX) return;
  meshResolutionX = v;
  rebuildIfBuilt();
}
void Ocean::ScreenSpaceMeshResolutionY(int v) {
  v = std::max(v, 1);
  if (v == meshResolutionY) return;
  meshResolutionY = v;
  rebuildIfBuilt();
}
void Ocean::ScreenSpaceMeshBoundsSize(float v) {
  v = std::max(v, 0.f);
  if (v == meshBoundsSize) return;
  meshBoundsSize = v;
  rebuildIfBuilt();
}
void Ocean::SceneCameraFarPlane(float v) { sceneCameraFarPlane = std::max(v, 0.f); }
void Ocean::WindAngle(float v) { windAngle = clampAngle(v); }

// Defines the five setters of wave k, which write component c of the packed vectors. Length must
// stay above zero because UpdateParams divides by it, and a sharpness of 1 leaves the plain sine
// shape.
#define SHMUP_OCEAN_WAVE(k, c)                                                      \
  void Ocean::WaveAngle##k(float v) { waveAngles.c = clampAngle(v); }               \
  void Ocean::WaveSpeed##k(float v) { waveSpeeds.c = std::max(v, 0.f); }            \
  void Ocean::WaveScale##k(float v) { waveScales.c = std::max(v, 0.f); }            \
  void Ocean::WaveLength##k(float v) { waveLengths.c = std::max(v, FLT_TRUE_MIN); } \
  void Ocean::WaveSharpness##k(float v) { waveExponents.c = std::max(v, 1.f); }
SHMUP_OCEAN_WAVE(0, x)
SHMUP_OCEAN_WAVE(1, y)
SHMUP_OCEAN_WAVE(2, z)
SHMUP_OCEAN_WAVE(3, w)
#undef SHMUP_OCEAN_WAVE

void Ocean::NormalMapAngle0(float v) { normalMapAngle0 = clampAngle(v); }
void Ocean::NormalMapAngle1(float v) { normalMapAngle1 = clampAngle(v); }
void Ocean::NormalMapSpeed0(float v) { normalMapSpeed0 = std::max(v, 0.f); }
void Ocean::NormalMapSpeed1(float v) { normalMapSpeed1 = std::max(v, 0.f); }
void Ocean::FoamMapAngle(float v) { foamMapAngle = clampAngle(v); }
void Ocean::FoamMapSpeed(float v) { foamMapSpeed = std::max(v, 0.f); }

// ---- the grid

void Ocean::CreateQuadMesh() {
  // a scene may store any number; below 1 there is no grid to speak of
  const int nx = std::max(meshResolutionX, 1), ny = std::max(meshResolutionY, 1);
  // If something else also holds the mesh, a fresh one is made so that the other holder's copy is
  // not rewritten under it.
  if (!mesh_ || mesh_.use_count() > 1) mesh_ = std::make_shared<engine::Mesh>();
  engine::Mesh& m = *mesh_;
  m.clear();
  m.name = "Ocean Mesh";
  m.positions.resize(static_cast<size_t>(nx) * ny);
  // The resolution counts vertices, so 5 of them divide by 4 and run 0, 0.25, 0.5, 0.75, 1. A
  // single vertex would divide 0 by 0, hence the 1.
  const float dx = nx > 1 ? static_cast<float>(nx - 1) : 1.f;
  const float dy = ny > 1 ? static_cast<float>(ny - 1) : 1.f;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      m.positions[static_cast<size_t>(i) * ny + j] =
          vec3(static_cast<float>(i) / dx, static_cast<float>(j) / dy, 0);
  // A 3 by 4 grid has 12 vertices but 2 * 3 = 6 cells, so 36 indices. A resolution of 1 on either
  // axis leaves no triangles.
  const size_t cells = static_cast<size_t>(nx - 1) * (ny - 1);
  m.indices.resize(cells * 6);
  // Must match the layout of positions above, where j runs fastest: with ny 4, vertex (1, 2) is
  // number 6.
  auto v = [ny](int i, int j) { return static_cast<uint32_t>(i * ny + j); };
  for (int i = 0; i + 1 < nx; ++i)
    for (int j = 0; j + 1 < ny; ++j) {
      uint32_t* t = &m.indices[6 * (static_cast<size_t>(i) * (ny - 1) + j)];
      // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and wind the same way, so
      // the whole grid faces one side.
      t[0] = v(i, j);
      t[1] = v(i, j + 1);
      t[2] = v(i + 1, j + 1);
      t[3] = v(i, j);
      t[4] = v(i + 1, j + 1);
      t[5] = v(i + 1, j);
    }
  // never culled by its untransformed extent: the shader moves every vertex
  m.bounds = engine::Bounds{vec3(0), vec3(meshBoundsSize * 0.5f)};
  m.markChanged();
  if (meshFilter) meshFilter->setSharedMesh(&m);
}

// ---- the visible water

void Ocean::IntersectFrustumEdgeWaterPlane(vec3 start, vec3 end, std::vector<vec3>& points) const {
  // The waves live between these two heights. Hits on either are flattened to position, so the
  // points outline the water that any wave height could bring into view.
  const float upper = position + scaleSum, lower = position;
  vec3 d = end - start;
  float length = glm::length(d);
  // A unit direction makes t a distance that can be compared with length. For a vertical edge from
  // y 10 to -10, with position 0 and scaleSum 2, the hits are at t 8 and 10. An edge of no length
  // gets a zero direction and therefore no hit.
  vec3 u = normalized(d);
  for (float h : {upper, lower}) {
    float t;
    if (castHorizontal(h, start, u, t) && t <= length)
      points.emplace_back(start.x + u.x * t, position, start.z + u.z * t);
  }
}

// Where a plane cuts a convex frustum, the corners of the cut lie on the frustum's edges, so
// testing the twelve edges is enough.
void Ocean::IntersectFrustumWaterPlane(const engine::Camera& cam, std::vector<vec3>& points) const {
  points.clear();
  vec3 c[8];
  const float n = cam.nearClipPlane, f = cam.farClipPlane;
  const vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int k = 0; k < 4; ++k) {
    c[k] = cam.viewportToWorldPoint(vec3(uv[k], n));
    c[k + 4] = cam.viewportToWorldPoint(vec3(uv[k], f));
  }
  // Corners 0 to 3 are near and 4 to 7 far, in the same order: four near edges, four far edges,
  // then the four that join them.
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) IntersectFrustumEdgeWaterPlane(c[e[0]], c[e[1]], points);
}

void Ocean::ProjectPointsToNdc(const mat4& viewProj, const std::vector<vec3>& points,
                               std::vector<vec3>& out) {
  out.clear();
  for (vec3 p : points) out.push_back(transformPoint(viewProj, p));
}

mat4 Ocean::MapNdcBoundingBoxToFullscreen(const std::vector<vec3>& ndcPoints) {
  // Needs at least one point; PreRender leaves early when the region is empty.
  vec3 lo = ndcPoints[0], hi = ndcPoints[0];
  for (size_t i = 1; i < ndcPoints.size(); ++i) {
    lo = glm::min(lo, ndcPoints[i]);
    hi = glm::max(hi, ndcPoints[i]);
  }
  vec3 size = hi - lo;
  mat4 m(1);  // glm: m[column][row]
  // Scales and shifts x and y so that lo lands on 0 and hi on 1, leaving z alone. For lo.x -0.5
  // and hi.x 1.5 the scale is 0.5 and the shift 0.25.
  m[0][0] = 1 / size.x;
  m[3][0] = -lo.x / size.x;
  m[1][1] = 1 / size.y;
  m[3][1] = -lo.y / size.y;
  return m;
}

bool Ocean::PreRender(engine::Camera& cam) {
  // Saved before the far plane is changed and before any early return, because PostRender restores
  // it even when no projector was set up. There is one slot, so a scene view must finish before
  // another camera starts.
  farPlaneDuringRendering = cam.farClipPlane;
  if (sceneCameraFixFarPlane && cam.kind == engine::CameraKind::SceneView)
    cam.farClipPlane = sceneCameraFarPlane;
  if (mainCameraOnly && &cam != engine::Camera::mainCamera()) return false;
  IntersectFrustumWaterPlane(cam, region_);
  if (region_.empty()) return false;

  const float plane = position;
  const vec3 c = cam.node().position();
  // The projector sits at least 10 above the highest crest, so it looks down on the water even
  // from a submerged camera. With position 0 and scaleSum 2, a camera at y 3 gives 12, while one
  // at 50 stays at 50.
  const vec3 projPos(c.x, std::max(position + scaleSum + 10, c.y), c.z);
  // Aims at a point 5 ahead of the camera. If the projector was not raised this is the camera's
  // own direction; otherwise it tilts downward.
  const vec3 forward = normalized(c + cam.node().forward() * 5.f - projPos);
  const vec3 right = normalized(glm::cross(engine::kUp, forward));
  const vec3 up = normalized(glm::cross(forward, right));
  // straight down, right and up vanish and the projector has no frame: keep the last one
  if (glm::dot(right, right) == 0 || glm::dot(up, up) == 0) return false;
  // The third column is -forward because the view looks along its negative z, as the projection
  // matrix taken from the camera expects.
  const mat4 projToWorld(vec4(right, 0), vec4(up, 0), vec4(-forward, 0), vec4(projPos, 1));
  const mat4 view = glm::inverse(projToWorld);
  const mat4 proj = cam.projectionMatrix();
  const mat4 viewProj = proj * view;

  ProjectPointsToNdc(viewProj, region_, projected_);
  const mat4 range = MapNdcBoundingBoxToFullscreen(projected_);
  // Inverting the combined matrix sends the unit square back to the world, so its four corners
  // enclose just the visible water. Depth -1 and 1 give two points on each corner's ray.
  const mat4 invM = glm::inverse(range * viewProj);
  static const engine::Color kColors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}};
  static const vec2 kCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  vec4 corners[4];
  for (int k = 0; k < 4; ++k) {
    vec3 nearP = transformPoint(invM, vec3(kCorners[k], -1));
    vec3 farP = transformPoint(invM, vec3(kCorners[k], 1));
    vec3 u = normalized(farP - nearP);
    float t;
    // The result is ignored on purpose of the signed t: a plane behind nearP still gives a point
    // on the ray's line.
    castHorizontal(plane, nearP, u, t);
    vec3 hit = nearP + u * t;
    if (DebugMode && t > 0)
      engine::debug::drawLine(nearP, nearP + (hit - nearP) * 0.5f, kColors[k]);
    // Kept in the projector's space, to be paired with the projToWorld matrix sent as wv_InvView.
    corners[k] = vec4(vec3(view * vec4(hit, 1)), 0);
  }
  // a region whose points share one projected x or y divides by zero: keep the last good values
  if (!finite(range) || !finite(view) || !finite(proj)) return false;
  for (const vec4& v : corners)
    if (!finite(v)) return false;

  // All checks come before the first write, so the shader never sees a mix of old and new
  // projector values.
  engine::shaderGlobals::setMatrix("wv_Proj", proj);
  engine::shaderGlobals::setMatrix("wv_InvView", projToWorld);
  engine::shaderGlobals::setVector("wv_ViewCorner0", corners[0]);
  engine::shaderGlobals::setVector("wv_ViewCorner1", corners[1]);
  engine::shaderGlobals::setVector("wv_ViewCorner2", corners[2]);
  engine::shaderGlobals::setVector("wv_ViewCorner3", corners[3]);
  return true;
}

void Ocean::PostRender(engine::Camera& cam) {
  if (cam.kind == engine::CameraKind::SceneView) cam.farClipPlane = farPlaneDuringRendering;
}

// ---- waves

void Ocean::UpdateParams() {
  const float dt = world().clock().deltaTime();
  position = node().position().y;
  // Every wave adds between 0 and its scale, so the sum is the greatest height above position; the
  // frustum test and projector height depend on it.
  scaleSum = VectorHelpers::Sum(waveScales);
  // The wind angle is added to all four, so changing it turns the whole sea. Each direction vector
  // then packs two waves, one in xy and the next in zw.
  const vec4 a = (vec4(windAngle) + waveAngles) * kDegToRad;
  waveDirection01 = vec4(std::cos(a.x), std::sin(a.x), std::cos(a.y), std::sin(a.y));
  waveDirection23 = vec4(std::cos(a.z), std::sin(a.z), std::cos(a.w), std::sin(a.w));
  // Adding up speed times frame time, instead of multiplying speed by total time, keeps the waves
  // from jumping when a speed changes.
  waveOffsets += waveSpeeds * dt;
  waveConstants = VectorHelpers::Div(vec4(kTwoPi), waveLengths);
  // The constant part of the slope of scale * (0.5 sin + 0.5)^exponent: differentiating brings out
  // the exponent, the 0.5 and the wave constant. Scale 2, constant 1 and exponent 3 give 3.
  waveDerivativeConstants =
      0.5f * VectorHelpers::Mul(VectorHelpers::Mul(waveScales, waveConstants), waveExponents);
  normalMapOffset0 += scroll(windAngle + normalMapAngle0, normalMapSpeed0, dt);
  normalMapOffset1 += scroll(windAngle + normalMapAngle1, normalMapSpeed1, dt);
  foamMapOffset += scroll(windAngle + foamMapAngle, foamMapSpeed, dt);
}

void Ocean::SendParamsToShader() {
  engine::Material* m = mat.ptr;
  // The normal map property serves as the sign of an ocean material; without it none of the
  // globals below are touched.
  if (!m || !m->hasProperty("wv_NormalMap0")) return;
  namespace g = engine::shaderGlobals;
  g::setFloat("wv_OceanPosition", position);
  g::setVector("wv_WaveScales", waveScales);
  g::setVector("wv_WaveLengths", waveLengths);
  g::setVector("wv_WaveExponents", waveExponents);
  g::setVector("wv_WaveOffsets", waveOffsets);
  g::setVector("wv_WaveDirection01", waveDirection01);
  g::setVector("wv_WaveDirection23", waveDirection23);
  g::setVector("wv_WaveConstants", waveConstants);
  g::setVector("wv_WaveDerivativeConstants", waveDerivativeConstants);
  // The scroll is multiplied by the texture's tiling so that tiling does not alter its apparent
  // speed: 0.5 at a tiling of 4 becomes an offset of 2.
  auto offset = [m](const char* name, vec2 accumulated) {
    m->setTextureOffset(name, VectorHelpers::Mul(accumulated, m->getTextureScale(name)));
  };
  offset("wv_NormalMap0", normalMapOffset0);
  offset("wv_NormalMap1", normalMapOffset1);
  offset("wv_FoamMap", foamMapOffset);
  // Points towards the light, hence the negated direction; without a sun it comes from straight
  // overhead.
  vec3 l(0, 1, 0);
  if (sun) l = -sun->direction();
  g::setVector("wv_LightDir", vec4(l, 0));
  const engine::Color unlit = m->getColor("wv_DeepWaterColorUnlit");
  // The colour follows the light's height: l.y of 1 gives zenith, 0 horizon, -1 dark, and 0.5 lies
  // halfway between horizon and zenith.
  const float zenith = m->getFloat("wv_DeepWaterIntensityZenith");
  const float horizon = m->getFloat("wv_DeepWaterIntensityHorizon");
  const float dark = m->getFloat("wv_DeepWaterIntensityDark");
  // a y that is not a number takes the lower branch, as the comparison fails
  const float intensity =
      l.y >= 0 ? lerpClamped(horizon, zenith, l.y) : lerpClamped(horizon, dark, -l.y);
  g::setVector("wv_DeepWaterColor", unlit * intensity);
}

// Evaluates the waves on the CPU from the state UpdateParams last computed, so results are as
// fresh as the latest frame.
float Ocean::GetHeightAt(vec3 point) const {
  const vec2 p(point.x, point.z);
  // How far the point lies along each wave's direction, which is all that decides its phase.
  const vec4 d(glm::dot(VectorHelpers::GetXY(waveDirection01), p),
               glm::dot(VectorHelpers::GetZW(waveDirection01), p),
               glm::dot(VectorHelpers::GetXY(waveDirection23), p),
               glm::dot(VectorHelpers::GetZW(waveDirection23), p));
  const vec4 theta = (d + waveOffsets) * waveConstants;
  const vec4 s = VectorHelpers::Sin(theta);
  // The sine is moved into 0 to 1 before the power, so the base is never negative and the height
  // stays between position and position + scaleSum. At sine 0, exponent 2 and scale 4, a wave adds
  // 0.25 * 4 = 1.
  const vec4 h = VectorHelpers::Pow(0.5f * s + vec4(0.5f), waveExponents);
  return glm::dot(waveScales, h) + position;
}

// ---- lifecycle

void Ocean::onStart() {
  meshRenderer = getComponent<engine::MeshRenderer>();
  meshFilter = getComponent<engine::MeshFilter>();
  // A mesh already assigned to the filter is kept.
  if (meshFilter && !meshFilter->sharedMesh()) CreateQuadMesh();
}

void Ocean::onEnable() {
  // The handlers hold a reference that is checked on each call, not a bare this pointer, so a call
  // that finds no ocean does nothing.
  engine::Ref<Ocean> self(this);
  preCull_ = engine::Camera::addPreCullHandler([self](engine::Camera& c) {
    if (Ocean* o = self.get()) o->PreRender(c);
  });
  postRender_ = engine::Camera::addPostRenderHandler([self](engine::Camera& c) {
    if (Ocean* o = self.get()) o->PostRender(c);
  });
}

void Ocean::onDisable() {
  engine::Camera::removeHandler(preCull_);
  engine::Camera::removeHandler(postRender_);
  preCull_ = postRender_ = 0;
}

void Ocean::onFrame() {
  // Checked every frame, so a material set through OceanMaterial reaches the renderer on the next
  // one.
  if (meshRenderer && meshRenderer->sharedMaterial() != mat.ptr)
    meshRenderer->setSharedMaterial(mat.ptr);
  // Must run before SendParamsToShader, which uploads what this computes.
  UpdateParams();
  SendParamsToShader();
  if (DebugMode && engine::debug::shown())
    if (engine::Camera* main = engine::Camera::mainCamera()) {
      // Borrows the same scratch list as PreRender, which is fine because each use clears it
      // first.
      IntersectFrustumWaterPlane(*main, region_);
      for (vec3 p : region_) engine::debug::drawSphere(p, 1, {1, 0, 0, 1});
    }
}

// ---- OceanCamera

void OceanCamera::describe(engine::Describe<OceanCamera>& d) { d.field("cam", &OceanCamera::cam); }

void OceanCamera::onStart() { cam = getComponent<engine::Camera>(); }

void OceanCamera::onFrame() {
  // Tested every frame, so the mode is put back if something else changes it.
  if (cam && cam->depthTextureMode != engine::depthTexture::DepthNormals)
    cam->depthTextureMode = engine::depthTexture::DepthNormals;
}

}  // namespace shmup
