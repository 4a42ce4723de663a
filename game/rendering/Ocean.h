/// Ocean: an endless animated sea drawn with one fixed unit grid. Before each camera culls, the
/// visible stretch of the water slab is found and handed to the ocean shader as a projector and
/// four view corners, so the grid's vertices are spent on what is on screen; once a frame the
/// four waves and the map scrolls advance and reach the shader as global parameters.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace shmup {

class Ocean : public engine::Behaviour {
  ENGINE_COMPONENT(Ocean, engine::Behaviour)
 public:
  Ocean();

  static bool DebugMode;

  engine::Asset<engine::Material> mat;
  engine::Ref<engine::Light> sun;
  float windAngle = 0;
  engine::vec4 waveAngles{0, 17, 0, 0};
  engine::vec4 waveSpeeds{1, 3, 0, 0};
  engine::vec4 waveScales{0.5f, 2, 0, 0};
  engine::vec4 waveLengths{8, 30, 10, 10};
  engine::vec4 waveExponents{1, 4, 1, 1};
  engine::vec4 waveOffsets{0};
  engine::vec4 waveDirection01{0};
  engine::vec4 waveDirection23{0};
  engine::vec4 waveConstants{0};
  engine::vec4 waveDerivativeConstants{0};
  float normalMapAngle0 = 0;
  float normalMapAngle1 = 36;
  float normalMapSpeed0 = 0.5f;
  float normalMapSpeed1 = 0.3f;
  engine::vec2 normalMapOffset0{0};
  engine::vec2 normalMapOffset1{0};
  float foamMapAngle = 180;
  float foamMapSpeed = 0.05f;
  engine::vec2 foamMapOffset{0};
  int meshResolutionX = 200;
  int meshResolutionY = 150;
  float meshBoundsSize = 10000;
  bool mainCameraOnly = false;
  bool sceneCameraFixFarPlane = true;
  float sceneCameraFarPlane = 1000;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::MeshFilter> meshFilter;
  float position = 0;
  float scaleSum = 0;
  float farPlaneDuringRendering = 0;

  // properties: the getter returns the field, the setter applies the rule
  engine::Material* OceanMaterial() const { return mat.ptr; }
  void OceanMaterial(engine::Material* m);
  engine::Light* SunLight() const { return sun.get(); }
  void SunLight(engine::Light* l);
  int ScreenSpaceMeshResolutionX() const { return meshResolutionX; }
  void ScreenSpaceMeshResolutionX(int v);
  int ScreenSpaceMeshResolutionY() const { return meshResolutionY; }
  void ScreenSpaceMeshResolutionY(int v);
  float ScreenSpaceMeshBoundsSize() const { return meshBoundsSize; }
  void ScreenSpaceMeshBoundsSize(float v);
  bool MainCameraOnly() const { return mainCameraOnly; }
  void MainCameraOnly(bool v) { mainCameraOnly = v; }
  bool SceneCameraFixFarPlane() const { return sceneCameraFixFarPlane; }
  void SceneCameraFixFarPlane(bool v) { sceneCameraFixFarPlane = v; }
  float SceneCameraFarPlane() const { return sceneCameraFarPlane; }
  void SceneCameraFarPlane(float v);
  float WindAngle() const { return windAngle; }
  void WindAngle(float v);
#define SHMUP_OCEAN_WAVE(k, c)                               \
  float WaveAngle##k() const { return waveAngles.c; }        \
  void WaveAngle##k(float v);                                \
  float WaveSpeed##k() const { return waveSpeeds.c; }        \
  void WaveSpeed##k(float v);                                \
  float WaveScale##k() const { return waveScales.c; }        \
  void WaveScale##k(float v);                                \
  float WaveLength##k() const { return waveLengths.c; }      \
  void WaveLength##k(float v);                               \
  float WaveSharpness##k() const { return waveExponents.c; } \
  void WaveSharpness##k(float v);
  SHMUP_OCEAN_WAVE(0, x)
  SHMUP_OCEAN_WAVE(1, y)
  SHMUP_OCEAN_WAVE(2, z)
  SHMUP_OCEAN_WAVE(3, w)
#undef SHMUP_OCEAN_WAVE
  float NormalMapAngle0() const { return normalMapAngle0; }
  void NormalMapAngle0(float v);
  float NormalMapAngle1() const { return normalMapAngle1; }
  void NormalMapAngle1(float v);
  float NormalMapSpeed0() const { return normalMapSpeed0; }
  void NormalMapSpeed0(float v);
  float NormalMapSpeed1() const { return normalMapSpeed1; }
  void NormalMapSpeed1(float v);
  float FoamMapAngle() const { return foamMapAngle; }
  void FoamMapAngle(float v);
  float FoamMapSpeed() const { return foamMapSpeed; }
  void FoamMapSpeed(float v);

  /// Builds (or rebuilds in place) the unit grid and gives it to the mesh filter.
  void CreateQuadMesh();
  /// The grid this component owns (empty until built).
  const engine::Mesh* gridMesh() const { return mesh_.get(); }

  /// Appends where the segment start..end crosses the slab's upper and then lower plane, each
  /// crossing moved to the base height.
  void IntersectFrustumEdgeWaterPlane(engine::vec3 start, engine::vec3 end,
                                      std::vector<engine::vec3>& points) const;
  /// The crossings of the camera's twelve frustum edges with the slab (0 to 24 points).
  void IntersectFrustumWaterPlane(const engine::Camera& cam,
                                  std::vector<engine::vec3>& points) const;
  static void ProjectPointsToNdc(const engine::mat4& viewProj,
                                 const std::vector<engine::vec3>& points,
                                 std::vector<engine::vec3>& out);
  /// Maps the x-y bounding box of the points (at least one) onto the unit square.
  static engine::mat4 MapNdcBoundingBoxToFullscreen(const std::vector<engine::vec3>& ndcPoints);

  /// Prepares a camera before it culls. Returns true when it sent grid parameters: false for
  /// a camera left out, one that sees no water, and a degenerate view (the last good
  /// parameters stay, so nothing that is not finite reaches the shader).
  bool PreRender(engine::Camera& cam);
  void PostRender(engine::Camera& cam);

  void UpdateParams();
  void SendParamsToShader();
  /// The water height under point's x and z, by the shader's own formula.
  float GetHeightAt(engine::vec3 point) const;

  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  void rebuildIfBuilt();
  std::shared_ptr<engine::Mesh> mesh_;   // the grid; shared by a clone until it rebuilds
  std::vector<engine::vec3> region_;     // scratch: the visible water region
  std::vector<engine::vec3> projected_;  // scratch: the region in the projector's NDC
  int preCull_ = 0, postRender_ = 0;     // camera notification subscriptions
};

/// OceanCamera: makes its camera render the depth-and-normals texture the water effects read.
class OceanCamera : public engine::Behaviour {
  ENGINE_COMPONENT(OceanCamera, engine::Behaviour)
 public:
  engine::Ref<engine::Camera> cam;
  void onStart() override;
  void onFrame() override;
};

}  // namespace shmup
