/// RenderSystem: the world's rendering service. After the late frame updates it steps the
/// particle systems; in the Visibility phase it tests every renderer against every running
/// camera and sends onVisible/onInvisible on changes; in the Render phase it runs each camera's
/// onBeforeCull, drawing (when a graphics device is attached), image effects and onAfterRender.
/// Drawing a camera is building its draw list (cull, append, sort, batch) and handing the list
/// to the device, which only executes it.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Overlay.h"

#include <memory>
#include <vector>

namespace engine {

class Camera;
class Light;
class Renderer;
class ParticleSystem;
class GraphicsDevice;
class Material;
class DepthNormalsPass;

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
  void setDevice(GraphicsDevice* device);
  GraphicsDevice* device() const { return device_; }

  /// Runs the visibility pass now (the Visibility phase does it each frame).
  void updateVisibility();
  /// Runs every camera's cull, draw and render notifications now (the Render phase does it).
  void renderCameras();
  void simulateParticles(float dt);
  /// Builds what `camera` draws into `out`: its view, then the sorted and batched items of the
  /// renderers it sees (as of the last visibility pass). Empty when its rectangle has no pixels.
  void buildDrawList(Camera& camera, DrawList& out);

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
  void setCameraGlobals(Camera& c);
  void runImageEffects(Camera& c, glm::ivec4 rect);
  void drawDebug();
  void paintOverlays();
  DrawList list_;                                   // scratch: the camera being drawn
  DrawContext context_;                             // scratch: its items before sorting
  std::unique_ptr<DepthNormalsPass> depthNormals_;  // made for the first camera that asks
  DrawList depthList_;                              // scratch: its steps
  RenderTarget effectA_, effectB_;  // image effect ping-pong, sized to a camera's rectangle
  std::vector<vec4> lightPos_, lightColor_;  // scratch
  std::unique_ptr<Material> debugMaterial_;
  std::vector<Vertex2D> labelVertices_;  // scratch
  std::vector<uint32_t> labelIndices_;   // scratch
  std::vector<char> labelQuads_;         // scratch
  GraphicsDevice* device_ = nullptr;
  glm::ivec2 screenSize_{1280, 720};
  uint64_t cameraCounter_ = 0;
  int nextOverlay_ = 1;
  int drawCalls_ = 0;
};

}  // namespace engine
