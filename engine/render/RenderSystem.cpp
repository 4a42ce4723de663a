// The world's rendering service: particle steps, visibility and the per-camera frame.
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

glm::ivec2 RenderSystem::screenSize() const {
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
  r.entry_ = static_cast<int>(entries_.size());
  r.visible_ = false;
  entries_.push_back({&r, r.worldBounds(), 1u << (r.object().layer() & 31), false});
}

void RenderSystem::remove(Renderer& r) {
  if (r.entry_ < 0) return;
  size_t i = static_cast<size_t>(r.entry_);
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
  c.order_ = ++cameraCounter_;
  cameras_.push_back(&c);
}
void RenderSystem::remove(Camera& c) { std::erase(cameras_, &c); }
void RenderSystem::add(Light& l) {
  if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void RenderSystem::remove(Light& l) { std::erase(lights_, &l); }
void RenderSystem::add(ParticleSystem& p) {
  if (std::find(particles_.begin(), particles_.end(), &p) == particles_.end()) particles_.push_back(&p);
}
void RenderSystem::remove(ParticleSystem& p) { std::erase(particles_, &p); }

int RenderSystem::addOverlay(overlays::Paint paint, int order) {
  int id = nextOverlay_++;
  overlays_.push_back({id, order, std::move(paint)});
  std::stable_sort(overlays_.begin(), overlays_.end(),
                   [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
  return id;
}
void RenderSystem::removeOverlay(int id) {
  std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

namespace overlays {
int add(World& world, Paint paint, int order) { return world.system<RenderSystem>().addOverlay(std::move(paint), order); }
void remove(World& world, int id) {
  if (auto* rs = world.findSystem<RenderSystem>()) rs->removeOverlay(id);
}
}  // namespace overlays

void RenderSystem::simulateParticles(float dt) {
  // a system may start or stop others from its own callbacks: index, and re-read the size
  for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->simulate(dt);
}

void RenderSystem::updateVisibility() {
  views_.clear();
  for (Camera* c : cameras_)
    if (c->isRunning()) views_.push_back({c->frustum(), c->cullingMask});
  changed_.clear();
  const size_t nViews = views_.size();
  for (Entry& e : entries_) {
    e.bounds = e.renderer->worldBounds();
    e.layerBit = 1u << (e.renderer->object().layer() & 31);
    bool seen = false;
    for (size_t v = 0; v < nViews; ++v)
      if ((static_cast<uint32_t>(views_[v].mask) & e.layerBit) && views_[v].frustum.intersects(e.bounds)) {
        seen = true;
        break;
      }
    if (seen != e.visible) {
      e.visible = seen;
      e.renderer->visible_ = seen;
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
  if (device_) device_->beginFrame(*this);
  for (size_t i = 0; i < changed_.size(); ++i) {
    Camera* c = Ref<Camera>::fromHandle(changed_[i]).get();
    if (!c || !c->isRunning()) continue;
    c->object().forEachBehaviour([c](Behaviour& b) { b.onBeforeCull(*c); });
    Camera::notifyPreCull(*c);
    if (!Ref<Camera>::fromHandle(changed_[i]).get() || !c->isRunning()) continue;
    if (device_) device_->drawCamera(*this, *c);
    c->object().forEachBehaviour([c](Behaviour& b) { b.onAfterRender(*c); });
    Camera::notifyPostRender(*c);
  }
  if (device_) {
    device_->endFrame(*this);
    drawCalls_ = device_->drawCalls();
  }
  changed_.clear();
}

}  // namespace engine
