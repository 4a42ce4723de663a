/// RenderSystem: the world's rendering service. After the late frame updates it steps the
/// particle systems; in the Visibility phase it tests every renderer against every running
/// camera and sends onVisible/onInvisible on changes; in the Render phase it runs each camera's
/// onBeforeCull, drawing (when a graphics device is attached), image effects and onAfterRender.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Bounds.h"
#include "engine/render/Overlay.h"

#include <vector>

namespace engine {

class Camera;
class Light;
class Renderer;
class ParticleSystem;
class GraphicsDevice;

class RenderSystem : public System {
 public:
  static constexpr int kOrder = order::kRender;
  RenderSystem();
  ~RenderSystem() override;
  void onPhase(Phase phase) override;

  /// The size of the screen in pixels: the attached device's, else what was set (1280 x 720).
  glm::ivec2 screenSize() const;
  void setScreenSize(glm::ivec2 size) { screenSize_ = size; }

  /// Draws into `device` from now on (nullptr: draw nothing). The caller keeps it alive.
  void setDevice(GraphicsDevice* device) { device_ = device; }
  GraphicsDevice* device() const { return device_; }

  /// Runs the visibility pass now (the Visibility phase does it each frame).
  void updateVisibility();
  /// Runs every camera's cull, draw and render notifications now (the Render phase does it).
  void renderCameras();
  void simulateParticles(float dt);

  struct Entry {
    Renderer* renderer;
    Bounds bounds;  // world, as of the last visibility pass
    uint32_t layerBit;
    bool visible;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }

  struct Overlay {
    int id;
    int order;
    overlays::Paint paint;
  };
  const std::vector<Overlay>& overlays() const { return overlays_; }
  int addOverlay(overlays::Paint paint, int order);
  void removeOverlay(int id);

  /// Draw calls issued by the last rendered frame (0 when nothing was drawn).
  int drawCalls() const { return drawCalls_; }
  void setDrawCalls(int n) { drawCalls_ = n; }

  // registration, by the components themselves
  void add(Renderer& r);
  void remove(Renderer& r);
  void add(Camera& c);
  void remove(Camera& c);
  void add(Light& l);
  void remove(Light& l);
  void add(ParticleSystem& p);
  void remove(ParticleSystem& p);

 private:
  std::vector<Entry> entries_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Overlay> overlays_;
  struct View {
    Frustum frustum;
    int mask;
  };
  std::vector<View> views_;             // scratch, per visibility pass
  std::vector<Handle> changed_;         // scratch: renderers whose visibility flipped
  std::vector<Camera*> sortedCameras_;  // scratch
  GraphicsDevice* device_ = nullptr;
  glm::ivec2 screenSize_{1280, 720};
  uint64_t cameraCounter_ = 0;
  int nextOverlay_ = 1;
  int drawCalls_ = 0;
};

}  // namespace engine
