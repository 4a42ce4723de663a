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

#include <chrono>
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

/// The 3D scene's render scale: cameras draw into an image of the screen's size times the scale,
/// which is stretched over the screen before the 2D overlays, so the UI keeps every pixel.
namespace renderScale {
/// The least scale "Auto" goes down to.
inline constexpr float kMin = 0.5f;
/// Fixes the scale (the command line): clamped to kMin..1; 0 or less lifts it again.
void fix(float scale);
/// The fixed scale, 0 when none is.
float fixed();
/// Where the player's choice is read as each frame starts when nothing is fixed: 0 is "Auto",
/// a value in kMin..1 that scale. nullptr (the default) draws at the full size.
void setChoice(float (*choice)());
/// The scale asked for now: the fixed one, else the full size on a platform that holds it,
/// else the choice (0 "Auto"), else 1.
float requested();
/// A platform whose scaled scene target cannot be made yet keeps the full size unless a scale
/// is fixed (the browser: WebGL refuses that target as an unsupported framebuffer).
void holdFullSize(bool hold);
}  // namespace renderScale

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

  /// The scale the last frame's cameras drew at (1: the screen's own size). "Auto" holds 60
  /// frames a second by stepping it between renderScale::kMin and 1 as the time between frames
  /// asks, in a window only: an offscreen device draws at the full size unless a scale is fixed.
  float renderScale() const { return scale_; }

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
  /// Picks this frame's scale and readies the scene image (false: draw straight to the screen).
  bool beginScaledScene();
  void autoScale();
  DrawList list_;                                   // scratch: the camera being drawn
  DrawContext context_;                             // scratch: its items before sorting
  std::unique_ptr<DepthNormalsPass> depthNormals_;  // made for the first camera that asks
  DrawList depthList_;                              // scratch: its steps
  RenderTarget effectA_, effectB_;  // image effect ping-pong, sized to a camera's rectangle
  RenderTarget scene_;              // the cameras' image at a render scale below 1
  bool scaled_ = false;             // this frame's cameras draw into scene_
  float scale_ = 1;
  float autoScale_ = 1;  // where "Auto" stands
  // Auto: when the last frame started, the running mean of the time between frames (ms),
  // frames since the last step and since the last step up, frames a step up is held off
  std::chrono::steady_clock::time_point lastFrameStart_{};
  bool autoStarted_ = false;
  double frameMs_ = 0;
  int autoFrames_ = 0, autoSinceUp_ = 0, autoHold_ = 0;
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
