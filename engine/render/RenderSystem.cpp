// The world's rendering service: particle steps, visibility, and the per-camera frame: the
// draw lists of the cameras, their image effects, debug drawing and the 2D overlays.
#include "engine/render/RenderSystem.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DepthNormals.h"
#include "engine/render/DepthTexture.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxLights = 8;
int rectInt(float v) { return static_cast<int>(std::lround(v)); }

float fixedScale = 0;
float (*scaleChoice)() = nullptr;
bool fullSizeHeld = false;

// "Auto": frames that come slower than 60 a second step the scale down; after two seconds at
// 60 it tries a step up, and a step up that slows the frames again is held off for ten seconds.
// The time between frames is what counts: a window that waits for the display's refresh shows
// no spare time, only whether a frame kept up.
constexpr double kSlowMs = 18.5, kSteadyMs = 17.5;
constexpr float kAutoStep = 0.0625f;
constexpr int kAutoSettle = 20, kAutoTryUp = 120, kAutoHold = 600;

float clampScale(float s) { return std::clamp(s, renderScale::kMin, 1.f); }
}  // namespace

namespace renderScale {
void fix(float scale) { fixedScale = scale > 0 && std::isfinite(scale) ? clampScale(scale) : 0; }
float fixed() { return fixedScale; }
void setChoice(float (*choice)()) { scaleChoice = choice; }
void holdFullSize(bool hold) { fullSizeHeld = hold; }
float requested() {
  if (fixedScale > 0) return fixedScale;
  if (fullSizeHeld || !scaleChoice) return 1;
  const float c = scaleChoice();
  return c > 0 && std::isfinite(c) ? clampScale(c) : 0;
}
}  // namespace renderScale

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

void RenderSystem::setDevice(GraphicsDevice* device) {
  if (device_ && device_ != device) {
    for (RenderTarget* t : {&effectA_, &effectB_, &scene_}) device_->releaseTarget(*t);
    if (depthNormals_) device_->releaseTarget(depthNormals_->target());
  }
  device_ = device;
}

glm::ivec2 RenderSystem::screenSize() const {
  // A device's own size wins; the stored size serves runs without one.
  if (device_) return {device_->width(), device_->height()};
  return screenSize_;
}

void RenderSystem::onPhase(Phase phase) {
  switch (phase) {
    case Phase::AfterLateFrame:
      simulateParticles(world().clock().deltaTime());
      break;
    case Phase::Visibility:
      updateVisibility();
      break;
    case Phase::Render:
      renderCameras();
      break;
    case Phase::EndOfFrame:
      debug::endFrame(world().clock().unscaledTime());
      break;
    default:
      break;
  }
}

void RenderSystem::add(Renderer& r) {
  if (r.entry_ >= 0) return;
  // entry_ is the renderer's index in entries_, or negative when it is not listed, which lets
  // remove find it without a search.
  r.entry_ = static_cast<int>(entries_.size());
  // It starts unseen, so the next visibility pass reports onVisible if a camera sees it.
  r.visible_ = false;
  entries_.push_back({&r, r.worldBounds(), 1u << (r.object().layer() & 31), false});
}

void RenderSystem::remove(Renderer& r) {
  if (r.entry_ < 0) return;
  size_t i = static_cast<size_t>(r.entry_);
  // The last entry fills the gap and learns its new index. If r is itself the last, that write
  // hits its own entry_, so the reset to -1 has to come after.
  entries_[i] = entries_.back();
  entries_[i].renderer->entry_ = static_cast<int>(i);
  entries_.pop_back();
  r.entry_ = -1;
  bool was = r.visible_;
  r.visible_ = false;
  // a renderer switched off on a live object stops being seen; an object going away does not
  // hear about it (its behaviours are being switched off themselves)
  if (was && r.object().activeInHierarchy() && !r.object().isDestroyed())
    r.object().forEachBehaviour([](Behaviour& b) { b.onInvisible(); });
}

void RenderSystem::add(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) != cameras_.end()) return;
  // The number settles the order of cameras with equal depth; a camera removed and added again
  // gets a new one and moves behind them.
  c.order_ = ++cameraCounter_;
  cameras_.push_back(&c);
}
void RenderSystem::remove(Camera& c) { std::erase(cameras_, &c); }
void RenderSystem::add(Light& l) {
  if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void RenderSystem::remove(Light& l) { std::erase(lights_, &l); }
void RenderSystem::add(ParticleSystem& p) {
  if (std::find(particles_.begin(), particles_.end(), &p) == particles_.end())
    particles_.push_back(&p);
}
void RenderSystem::remove(ParticleSystem& p) { std::erase(particles_, &p); }

int RenderSystem::addOverlay(overlays::Paint paint, int order) {
  int id = nextOverlay_++;
  overlays_.push_back({id, order, std::move(paint)});
  // Stable, so overlays of equal order paint in the order they were added.
  std::stable_sort(overlays_.begin(), overlays_.end(),
                   [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
  return id;
}
void RenderSystem::removeOverlay(int id) {
  std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

namespace overlays {
int add(World& world, Paint paint, int order) {
  return world.system<RenderSystem>().addOverlay(std::move(paint), order);
}
void remove(World& world, int id) {
  if (auto* rs = world.findSystem<RenderSystem>()) rs->removeOverlay(id);
}
}  // namespace overlays

void RenderSystem::simulateParticles(float dt) {
  // a system may start or stop others from its own callbacks: index, and re-read the size
  for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->simulate(dt);
}

namespace {
// A camera's planes with the magnitudes of their normals worked out once a pass rather than
// once a renderer: the same test as Frustum::intersects, term for term.
struct CullView {
  Plane planes[6];
  vec3 reach[6];
  uint32_t mask;
  bool sees(const Bounds& b) const {
    for (int i = 0; i < 6; ++i) {
      // r is how far the box reaches along the plane's normal. With normal (1, 0, 0) and extents
      // (2, 1, 1) it is 2: a centre 3 behind the plane is culled, one 1.5 behind is kept.
      float r = reach[i].x * b.extents.x + reach[i].y * b.extents.y + reach[i].z * b.extents.z;
      if (planes[i].signedDistance(b.center) < -r) return false;
    }
    return true;
  }
};
}  // namespace

void RenderSystem::updateVisibility() {
  views_.clear();
  for (Camera* c : cameras_)
    if (c->isRunning()) views_.push_back({c->frustum(), c->cullingMask});
  // one list for every pass, grown only when a camera is added
  static thread_local std::vector<CullView> cull;
  cull.resize(views_.size());
  for (size_t v = 0; v < views_.size(); ++v) {
    for (int i = 0; i < 6; ++i) {
      const Plane& p = views_[v].frustum.planes[i];
      cull[v].planes[i] = p;
      cull[v].reach[i] = {std::fabs(p.normal.x), std::fabs(p.normal.y), std::fabs(p.normal.z)};
    }
    cull[v].mask = static_cast<uint32_t>(views_[v].mask);
  }
  changed_.clear();
  const size_t nViews = cull.size();
  const CullView* views = cull.data();
  for (Entry& e : entries_) {
    // Bounds and layer are refreshed for unseen renderers too, since buildDrawList tests every
    // entry against them.
    e.bounds = e.renderer->worldBounds();
    e.layerBit = 1u << (e.renderer->object().layer() & 31);
    bool seen = false;
    for (size_t v = 0; v < nViews; ++v)
      if ((views[v].mask & e.layerBit) && views[v].sees(e.bounds)) {
        seen = true;
        break;
      }
    // Only changes are recorded, so a renderer that stays in view is not notified every frame.
    if (seen != e.visible) {
      e.visible = seen;
      e.renderer->visible_ = seen;
      // Handles rather than pointers, because a callback may destroy a renderer that is still
      // waiting for its turn.
      changed_.push_back(e.renderer->handle());
    }
  }
  // notify after the pass: the callbacks may switch renderers on and off
  for (size_t i = 0; i < changed_.size(); ++i) {
    Renderer* r = Ref<Renderer>::fromHandle(changed_[i]).get();
    if (!r || !r->isRunning()) continue;
    if (r->visible_)
      r->object().forEachBehaviour([](Behaviour& b) { b.onVisible(); });
    else
      r->object().forEachBehaviour([](Behaviour& b) { b.onInvisible(); });
  }
}

void RenderSystem::buildDrawList(Camera& c, DrawList& out) {
  out.clear();
  vec4 r = c.pixelRect();
  glm::ivec4 rect(rectInt(r.x), rectInt(r.y), rectInt(r.z), rectInt(r.w));
  if (rect.z <= 0 || rect.w <= 0) return;
  if (scaled_) {
    // the camera's share of the smaller scene image, edges rounded alike so cameras still meet
    const glm::ivec4 edges(rectInt(rect.x * scale_), rectInt(rect.y * scale_),
                           rectInt((rect.x + rect.z) * scale_),
                           rectInt((rect.y + rect.w) * scale_));
    rect = {edges.x, edges.y, std::max(edges.z - edges.x, 1), std::max(edges.w - edges.y, 1)};
  }
  out.view(rect, c.clearFlags, c.backgroundColor);
  if (scaled_) out.commands.back().target = &scene_;
  const Frustum f = c.frustum();
  const uint32_t mask = static_cast<uint32_t>(c.cullingMask);
  context_.begin(c, out);
  const vec3 eye = context_.eye(), fwd = context_.forward();
  for (const Entry& e : entries_) {
    Renderer* rd = e.renderer;
    if (!(mask & e.layerBit) || !rd->isRunning() || !f.intersects(e.bounds)) continue;
    context_.setSortKey(glm::dot(e.bounds.center - eye, fwd), rd->sortingOrder);
    rd->appendDrawItems(context_);
  }
  context_.finish();
}

void RenderSystem::setCameraGlobals(Camera& c) {
  mat4 view = c.worldToCameraMatrix(), proj = c.projectionMatrix();
  shaderGlobals::setMatrix("_ViewMatrix", view);
  shaderGlobals::setMatrix("_ProjMatrix", proj);
  shaderGlobals::setMatrix("_ViewProjMatrix", proj * view);
  shaderGlobals::setVector("_CameraPos", vec4(c.node().position(), 1));
  // what shows where nothing is drawn: far geometry may fade into it
  shaderGlobals::setColor("_BackgroundColor", c.backgroundColor);
  float t = static_cast<float>(c.world().clock().time());
  shaderGlobals::setVector("_Time", vec4(t / 20, t, t * 2, t * 3));
  glm::ivec2 size = screenSize();
  shaderGlobals::setVector("_ScreenParams", vec4(size.x, size.y, 1.f / size.x, 1.f / size.y));
  static const int ambient = propertyId("_AmbientColor");
  if (!shaderGlobals::find(ambient))
    shaderGlobals::setColor("_AmbientColor", Color(0.25f, 0.25f, 0.3f, 1));
  lightPos_.clear();
  lightColor_.clear();
  for (Light* l : lights_) {
    if (!l->isRunning() || static_cast<int>(lightPos_.size()) >= kMaxLights) continue;
    if (!(static_cast<uint32_t>(l->cullingMask) & static_cast<uint32_t>(c.cullingMask))) continue;
    if (l->lightType == LightType::Directional)
      lightPos_.push_back(vec4(l->direction(), 0));
    else
      lightPos_.push_back(vec4(l->node().position(), 1));
    lightColor_.push_back(vec4(vec3(l->color) * l->intensity, l->range));
  }
  shaderGlobals::setFloat("_LightCount", static_cast<float>(lightPos_.size()));
  if (lightPos_.empty()) {
    lightPos_.push_back(vec4(0, -1, 0, 0));
    lightColor_.push_back(vec4(0));
  }
  shaderGlobals::setVectorArray("_LightPosition", lightPos_);
  shaderGlobals::setVectorArray("_LightColor", lightColor_);
}

void RenderSystem::runImageEffects(Camera& c, glm::ivec4 rect) {
  // the image is copied out only for an effect that reads it
  bool any = false;
  for (Component* comp : c.object().components())
    if (comp->isRunning())
      if (auto* b = dynamic_cast<Behaviour*>(comp); b && b->readsImage()) {
        any = true;
        break;
      }
  if (!any) return;
  RenderTarget* image = scaled_ ? &scene_ : nullptr;
  const int w = rect.z, h = rect.w;
  for (RenderTarget* t : {&effectA_, &effectB_}) {
    t->width = w;
    t->height = h;
  }
  list_.clear();
  list_.copy(image, rect, &effectA_, {0, 0, w, h});
  device_->execute(list_);
  if (effectA_.gpuWidth != w || effectA_.gpuHeight != h) return;  // the device could not make it
  RenderTarget* src = &effectA_;
  RenderTarget* dst = &effectB_;
  bool wrote = false;
  // each effect's blits run as it makes them (graphics::blit), so it may change its material
  // between two
  c.object().forEachBehaviour([&](Behaviour& b) {
    if (b.readsImage() && b.onImage(*src, *dst)) {
      std::swap(src, dst);
      wrote = true;
    }
  });
  if (!wrote) return;
  list_.clear();
  list_.copy(src, {0, 0, w, h}, image, rect);
  device_->execute(list_);
}

void RenderSystem::autoScale() {
  const auto now = std::chrono::steady_clock::now();
  const double ms =
      autoStarted_ ? std::chrono::duration<double, std::milli>(now - lastFrameStart_).count() : 0;
  lastFrameStart_ = now;
  autoStarted_ = true;
  if (ms <= 0 || ms > 250) return;  // the first frame, or a stall (loading): no evidence
  frameMs_ = autoFrames_ == 0 ? ms : frameMs_ + (ms - frameMs_) * 0.1;
  ++autoFrames_;
  if (autoHold_ > 0) --autoHold_;
  if (autoFrames_ >= kAutoSettle && frameMs_ > kSlowMs && autoScale_ > renderScale::kMin) {
    if (autoSinceUp_ < kAutoTryUp) autoHold_ = kAutoHold;  // the last step up was too much
    autoScale_ = clampScale(autoScale_ - kAutoStep);
    autoFrames_ = 0;
  } else if (autoFrames_ >= kAutoTryUp && frameMs_ < kSteadyMs && autoHold_ == 0 &&
             autoScale_ < 1) {
    autoScale_ = clampScale(autoScale_ + kAutoStep);
    autoFrames_ = 0;
    autoSinceUp_ = 0;
  }
  if (autoSinceUp_ < kAutoTryUp) ++autoSinceUp_;
}

bool RenderSystem::beginScaledScene() {
  const float asked = renderScale::requested();
  if (asked > 0) {
    scale_ = asked;
    autoFrames_ = 0;
    autoStarted_ = false;
  } else if (device_->isWindow()) {
    autoScale();
    scale_ = autoScale_;
  } else {
    scale_ = 1;  // offscreen: "Auto" has no frame rate to hold
  }
  const glm::ivec2 size = screenSize();
  const int w = std::max(rectInt(size.x * scale_), 1), h = std::max(rectInt(size.y * scale_), 1);
  if (scale_ >= 1 || (w >= size.x && h >= size.y)) {
    scale_ = 1;
    return false;
  }
  scene_.width = w;
  scene_.height = h;
  // cleared as the screen is at the start of a frame, for cameras that keep what was there
  list_.clear();
  list_.view({0, 0, w, h}, CameraClear::SolidColor, Color(0, 0, 0, 1));
  list_.commands.back().target = &scene_;
  device_->execute(list_);
  if (scene_.gpuWidth != w || scene_.gpuHeight != h) {  // the device could not make it
    scale_ = 1;
    return false;
  }
  return true;
}

void RenderSystem::drawDebug() {
  Camera* cam = nullptr;
  // A running main camera is preferred, and the last one if there are several; otherwise the first
  // running camera serves.
  for (Camera* c : cameras_)
    if (c->isRunning() && (!cam || c->main)) cam = c;
  if (!cam) return;
  // The globals still hold the values of the last camera drawn, which may be a different one.
  setCameraGlobals(*cam);
  if (!debugMaterial_) debugMaterial_ = std::make_unique<Material>(Shader::find("Debug"));
  glm::ivec2 size = screenSize();
  list_.clear();
  list_.view({0, 0, size.x, size.y}, CameraClear::Nothing, Color(0));
  size_t n = debug::lines().size() * 2;
  // This count has to match the vertices written below, as v advances without a check. A wire
  // sphere is three circles of 24 lines, 144 vertices; a solid one adds three axes, making 150.
  for (const debug::Sphere& s : debug::spheres()) n += (3 * 24 + (s.wire ? 0 : 3)) * 2;
  if (n > 0 && debugMaterial_->shader()) {
    DrawVertex* v = list_.addVertices(*debugMaterial_, n, Topology::Lines);
    auto line = [&](vec3 a, vec3 b, Color c) {
      *v++ = {a, {0, 0}, c};
      *v++ = {b, {0, 0}, c};
    };
    for (const debug::Line& l : debug::lines()) line(l.from, l.to, l.color);
    for (const debug::Sphere& s : debug::spheres()) {
      const int seg = 24;
      for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < seg; ++i) {
          float a0 = 6.2831853f * i / seg, a1 = 6.2831853f * (i + 1) / seg;
          auto pt = [&](float a) {
            vec3 p(0);
            // The circle lies in the plane of the other two axes: axis 0 draws it in y and z.
            p[(axis + 1) % 3] = std::cos(a) * s.radius;
            p[(axis + 2) % 3] = std::sin(a) * s.radius;
            return s.center + p;
          };
          line(pt(a0), pt(a1), s.color);
        }
      if (!s.wire)  // a solid marker: its three axes as well
        for (int axis = 0; axis < 3; ++axis) {
          vec3 d(0);
          d[axis] = s.radius;
          line(s.center - d, s.center + d, s.color);
        }
    }
  }
  device_->execute(list_);
  if (debug::labels().empty()) return;
  // labels: stb_easy_font quads at the projected point, through the 2D painter
  Painter2D& p = device_->painter();
  for (const debug::Label& l : debug::labels()) {
    vec3 sp = cam->worldToScreenPoint(l.position);
    if (sp.z <= 0) continue;
    // A quad takes 64 bytes, four vertices of 16, and a character needs several quads. The font
    // printer stops when the buffer is full, so too small a size would cut the text short.
    labelQuads_.resize(l.text.size() * 300 + 64);
    int quads = stb_easy_font_print(0, 0, const_cast<char*>(l.text.c_str()), nullptr,
                                    labelQuads_.data(), static_cast<int>(labelQuads_.size()));
    labelVertices_.clear();
    labelIndices_.clear();
    for (int q = 0; q < quads; ++q) {
      uint32_t base = static_cast<uint32_t>(labelVertices_.size());
      for (int k = 0; k < 4; ++k) {
        float* f = reinterpret_cast<float*>(labelQuads_.data() + (q * 4 + k) * 16);
        // The font's y grows downwards and the screen's upwards, hence the minus; a point 10 down
        // in the font lands 15 pixels lower.
        labelVertices_.push_back({{sp.x + f[0] * 1.5f, sp.y - f[1] * 1.5f}, {0, 0}, l.color});
      }
      labelIndices_.insert(labelIndices_.end(),
                           {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (!labelIndices_.empty())
      p.draw(labelVertices_.data(), labelVertices_.size(), labelIndices_.data(),
             labelIndices_.size(), 0, Style2D::Image);
  }
}

void RenderSystem::paintOverlays() {
  if (overlays_.empty()) return;
  Painter2D& p = device_->painter();
  glm::ivec2 size = screenSize();
  // Set again here because no camera may have drawn this frame.
  shaderGlobals::setVector("_ScreenParams", vec4(size.x, size.y, 1.f / size.x, 1.f / size.y));
  for (const Overlay& o : overlays_) {
    // One failing painter must not keep the others from painting or the frame from being ended.
    try {
      o.paint(p);
    } catch (const std::exception& e) {
      log::error("graphics: an overlay painter failed: {}", e.what());
    }
    // Runs after a failure too, so a scissor left behind does not clip the next painter.
    p.clearScissor();
  }
}

void RenderSystem::renderCameras() {
  sortedCameras_.clear();
  for (Camera* c : cameras_)
    if (c->isRunning()) sortedCameras_.push_back(c);
  // (depth, creation order) is a total order, so a plain sort is stable enough and needs no buffer
  std::sort(sortedCameras_.begin(), sortedCameras_.end(), [](const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->order_ < b->order_;
  });
  // cameras may be destroyed by the callbacks of earlier ones: hold handles, not pointers
  changed_.clear();
  for (Camera* c : sortedCameras_) changed_.push_back(c->handle());
  if (device_) {
    device_->beginFrame();
    scaled_ = beginScaledScene();
  }
  for (size_t i = 0; i < changed_.size(); ++i) {
    Camera* c = Ref<Camera>::fromHandle(changed_[i]).get();
    if (!c || !c->isRunning()) continue;
    c->object().forEachBehaviour([c](Behaviour& b) { b.onBeforeCull(*c); });
    Camera::notifyPreCull(*c);
    if (!Ref<Camera>::fromHandle(changed_[i]).get() || !c->isRunning()) continue;
    if (device_) {
      buildDrawList(*c, list_);
      if (!list_.empty()) {
        glm::ivec4 rect = list_.commands.front().targetRect;
        setCameraGlobals(*c);
        if (c->depthTextureMode & depthTexture::DepthNormals) {
          if (!depthNormals_) depthNormals_ = std::make_unique<DepthNormalsPass>();
          depthNormals_->build(*c, list_, depthList_);
          device_->execute(depthList_);
        }
        device_->execute(list_);
        runImageEffects(*c, rect);
      }
    }
    c->object().forEachBehaviour([c](Behaviour& b) { b.onAfterRender(*c); });
    Camera::notifyPostRender(*c);
  }
  if (device_) {
    if (scaled_) {
      // the scene stretched over the screen; the debug drawing and the UI keep every pixel
      const glm::ivec2 size = screenSize();
      list_.clear();
      list_.copy(&scene_, {0, 0, scene_.width, scene_.height}, nullptr, {0, 0, size.x, size.y});
      device_->execute(list_);
      scaled_ = false;
    }
    if (debug::shown()) drawDebug();
    paintOverlays();
    device_->endFrame();
    drawCalls_ = device_->drawCalls();
  }
  changed_.clear();
}

}  // namespace engine
