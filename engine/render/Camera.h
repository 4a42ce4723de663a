/// Camera: a perspective or orthographic view of the world drawn into a rectangle of the screen.
/// View space looks down -z (the view matrix inverts right, up, -forward and the position);
/// clip depth runs -1..+1; viewport points run 0..1 from the bottom-left; screen points are pixels.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "engine/render/Bounds.h"

#include <functional>
#include <vector>

namespace engine {

enum class CameraClear { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
inline EnumDesc describeEnum(CameraClear*) {
  return {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}};
}

/// A game camera, or the free camera an inspector looks through.
enum class CameraKind { Game = 0, SceneView = 1 };
inline EnumDesc describeEnum(CameraKind*) { return {{"Game", 0}, {"SceneView", 1}}; }

class Camera : public Component {
  ENGINE_COMPONENT(Camera, Component)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  float depth = 0;             // drawing order: lower first
  vec4 rect{0, 0, 1, 1};       // viewport rectangle x, y, width, height in 0..1
  CameraClear clearFlags = CameraClear::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  int cullingMask = -1;  // layers drawn
  bool main = false;     // the camera gameplay code projects through
  CameraKind kind = CameraKind::Game;
  int depthTextureMode = 0;

  /// The main camera of the current world: a running camera with the main flag (or the tag
  /// "MainCamera"), the one of lowest depth; nullptr when none.
  static Camera* mainCamera();
  /// Running cameras, in drawing order (depth, then creation).
  static void allCameras(std::vector<Camera*>& out);

  /// Width over height of its pixel rectangle.
  float aspect() const;
  /// Its pixel rectangle on the screen: x, y, width, height.
  vec4 pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().z); }
  int pixelHeight() const { return static_cast<int>(pixelRect().w); }

  mat4 projectionMatrix() const;
  mat4 worldToCameraMatrix() const;
  mat4 cameraToWorldMatrix() const;
  mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
  Frustum frustum() const { return Frustum::fromMatrix(viewProjectionMatrix()); }
  /// The six planes, inward: left, right, bottom, top, near, far.
  void frustumPlanes(Plane out[6]) const;
  /// The world corners of the view at `distance` along the view axis, in the order
  /// (0,0), (0,1), (1,1), (1,0) of the viewport.
  void frustumCorners(float distance, vec3 out[4]) const;

  /// x, y in viewport units; z the distance in front of the camera along its view axis.
  vec3 worldToViewportPoint(vec3 world) const;
  vec3 viewportToWorldPoint(vec3 viewport) const;
  /// x, y in screen pixels; z as above.
  vec3 worldToScreenPoint(vec3 world) const;
  vec3 screenToWorldPoint(vec3 screen) const;
  vec3 screenToViewportPoint(vec3 screen) const;
  vec3 viewportToScreenPoint(vec3 viewport) const;
  Ray viewportPointToRay(vec3 viewport) const;
  Ray screenPointToRay(vec3 screen) const;

  /// Notifications for every camera of the world, beside the behaviours of its object.
  using Handler = std::function<void(Camera&)>;
  static int addPreCullHandler(Handler h);
  static int addPostRenderHandler(Handler h);
  static void removeHandler(int id);
  static void notifyPreCull(Camera& c);
  static void notifyPostRender(Camera& c);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class RenderSystem;
  uint64_t order_ = 0;  // creation order, for ties in depth
};

}  // namespace engine
