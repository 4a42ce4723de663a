// Camera projections and the world-wide cull/render notifications.
#include "engine/render/Camera.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <deque>

namespace engine {

// Keeps each enabled camera registered with its world's RenderSystem and answers the static camera
// queries from that system's list. Space conversions are recomputed on each call from the node's
// pose, the public fields and the current pixel rectangle, so nothing needs refreshing after a
// change. World to viewport goes through the view and projection matrices, while the way back
// works from the field of view or orthographic size directly; the two must agree. Cull and render
// handlers share one list for all cameras, and its entries are erased only between notifications.
void Camera::describe(Describe<Camera>& d) {
  d.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("depth", &Camera::depth)
      .field("rect", &Camera::rect)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("cullingMask", &Camera::cullingMask)
      .field("main", &Camera::main)
      .field("kind", &Camera::kind)
      .field("depthTextureMode", &Camera::depthTextureMode);
}

void Camera::onEnable() { world().system<RenderSystem>().add(*this); }
void Camera::onDisable() {
  if (auto* rs = world().findSystem<RenderSystem>()) rs->remove(*this);
}

Camera* Camera::mainCamera() {
  if (!World::exists()) return nullptr;
  auto* rs = World::current().findSystem<RenderSystem>();
  if (!rs) return nullptr;
  Camera* best = nullptr;
  for (Camera* c : rs->cameras()) {
    if (!c->isRunning() || !(c->main || c->object().compareTag("MainCamera"))) continue;
    // Lowest depth wins and creation order settles ties: depths 1, 0, 0 with orders 1, 5, 3 pick
    // the third camera.
    if (!best || c->depth < best->depth || (c->depth == best->depth && c->order_ < best->order_))
      best = c;
  }
  return best;
}

void Camera::allCameras(std::vector<Camera*>& out) {
  out.clear();
  if (!World::exists()) return;
  auto* rs = World::current().findSystem<RenderSystem>();
  if (!rs) return;
  for (Camera* c : rs->cameras())
    if (c->isRunning()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->order_ < b->order_;
  });
}

vec4 Camera::pixelRect() const {
  // This size stands in when the world has no RenderSystem, so projections still get a usable
  // aspect.
  glm::ivec2 s{1280, 720};
  if (auto* rs = world().findSystem<RenderSystem>()) s = rs->screenSize();
  // A rect of (0.5, 0, 0.5, 1) on a 1280 by 720 screen gives (640, 0, 640, 720).
  return {rect.x * s.x, rect.y * s.y, rect.z * s.x, rect.w * s.y};
}

float Camera::aspect() const {
  vec4 r = pixelRect();
  return r.w > 0 ? r.z / r.w : 1.f;
}

mat4 Camera::projectionMatrix() const {
  float a = aspect();
  float n = nearClipPlane, f = farClipPlane;
  if (f <= n) f = n + 1e-3f;  // a degenerate range would divide by zero
  if (orthographic) {
    float h = orthographicSize;
    // Size 5 at an aspect of 2 spans -10..10 across and -5..5 up.
    return glm::ortho(-h * a, h * a, -h, h, n, f);
  }
  // Keeps the tangent of the half angle finite and above zero. viewportToWorldPoint clamps the
  // same way, and the two limits must match for round trips to hold.
  float fov = std::clamp(fieldOfView, 1e-3f, 179.f);
  return glm::perspective(glm::radians(fov), a, n, f);
}

mat4 Camera::cameraToWorldMatrix() const {
  const Node& t = node();
  quat q = t.rotation();
  mat4 m(1);
  // The axes come from the rotation alone, so a scale on the node does not stretch the view.
  m[0] = vec4(q * kRight, 0);
  m[1] = vec4(q * kUp, 0);
  m[2] = vec4(-(q * kForward), 0);
  m[3] = vec4(t.position(), 1);
  return m;
}

mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

void Camera::frustumPlanes(Plane out[6]) const {
  Frustum f = frustum();
  for (int i = 0; i < 6; ++i) out[i] = f.planes[i];
}

void Camera::frustumCorners(float distance, vec3 out[4]) const {
  const vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) out[i] = viewportToWorldPoint(vec3(uv[i], distance));
}

vec3 Camera::worldToViewportPoint(vec3 world) const {
  vec4 view = worldToCameraMatrix() * vec4(world, 1);
  vec4 clip = projectionMatrix() * view;
  float w = clip.w;
  // In perspective, w is zero for a point level with the eye; a tiny value of the same sign avoids
  // dividing by zero. Behind the camera w is negative, which mirrors x and y, so callers should
  // check that the returned z is positive.
  if (std::fabs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
  vec2 ndc = vec2(clip) / w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

vec3 Camera::viewportToWorldPoint(vec3 v) const {
  float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
  vec3 view;
  if (orthographic) {
    float h = orthographicSize;
    view = {nx * h * aspect(), ny * h, -v.z};
  } else {
    float t = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.f)) * 0.5f);
    // At 90 degrees t is 1, so viewport (1, 0.5) at depth 10 with aspect 2 becomes (20, 0, -10) in
    // view space.
    view = vec3(nx * t * aspect(), ny * t, -1) * v.z;
  }
  return vec3(cameraToWorldMatrix() * vec4(view, 1));
}

vec3 Camera::viewportToScreenPoint(vec3 v) const {
  vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

vec3 Camera::screenToViewportPoint(vec3 s) const {
  vec4 r = pixelRect();
  // A rectangle without width or height yields 0 on that axis instead of a division by zero.
  return {r.z > 0 ? (s.x - r.x) / r.z : 0, r.w > 0 ? (s.y - r.y) / r.w : 0, s.z};
}

vec3 Camera::worldToScreenPoint(vec3 world) const {
  return viewportToScreenPoint(worldToViewportPoint(world));
}
vec3 Camera::screenToWorldPoint(vec3 screen) const {
  return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(vec3 v) const {
  // Two points one unit apart in depth give the direction for both projections: rays fan out in
  // perspective and run parallel in orthographic. The origin lies on the near plane, not at the
  // eye.
  vec3 nearPoint = viewportToWorldPoint(vec3(v.x, v.y, nearClipPlane));
  vec3 farPoint = viewportToWorldPoint(vec3(v.x, v.y, nearClipPlane + 1));
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::screenPointToRay(vec3 s) const { return viewportPointToRay(screenToViewportPoint(s)); }

namespace {
struct HandlerEntry {
  int id;
  bool preCull;
  Camera::Handler fn;
};
// a deque keeps each handler in place while it runs, even if it subscribes another; removal
// leaves a hole (id 0) that is swept once no notification is running
std::deque<HandlerEntry>& handlers() {
  static std::deque<HandlerEntry> h;
  return h;
}
// Starts at 1 because id 0 marks a removed entry.
int g_nextHandler = 1;
// A count rather than a flag, since a handler may itself set off another notification.
int g_notifying = 0;
void sweepHandlers() {
  auto& h = handlers();
  if (g_notifying == 0)
    h.erase(std::remove_if(h.begin(), h.end(), [](const HandlerEntry& e) { return e.id == 0; }),
            h.end());
}
void notify(Camera& c, bool preCull) {
  auto& h = handlers();
  ++g_notifying;
  // The size is read again on each turn, so a handler added during this loop is reached in the
  // same pass if its kind matches. Indexing matters too: appending to a deque invalidates
  // iterators.
  for (size_t i = 0; i < h.size(); ++i)
    if (h[i].id != 0 && h[i].preCull == preCull)
      guarded(c, preCull ? "camera pre-cull handler" : "camera post-render handler",
              [&] { h[i].fn(c); });
  --g_notifying;
  sweepHandlers();
}
}  // namespace

int Camera::addPreCullHandler(Handler h) {
  handlers().push_back({g_nextHandler, true, std::move(h)});
  return g_nextHandler++;
}
int Camera::addPostRenderHandler(Handler h) {
  handlers().push_back({g_nextHandler, false, std::move(h)});
  return g_nextHandler++;
}
void Camera::removeHandler(int id) {
  // Only the id is cleared here, so a handler can remove itself while its function is still
  // running. An unknown id changes nothing.
  for (auto& e : handlers())
    if (e.id == id) e.id = 0;
  sweepHandlers();
}
void Camera::notifyPreCull(Camera& c) { notify(c, true); }
void Camera::notifyPostRender(Camera& c) { notify(c, false); }

}  // namespace engine
