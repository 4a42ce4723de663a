/// The backdrop's effects: the caustics light pattern laid over the image under the water, the
/// scrolling star field drawn through a camera's image or as the scene's background, and the
/// planets that turn behind it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace shmup {

class CausticsImageEffect : public engine::Behaviour {
  ENGINE_COMPONENT(CausticsImageEffect, engine::Behaviour)
 public:
  engine::Asset<engine::Material> mat;
  engine::Ref<engine::Light> sun;
  float patternAngle0 = 0;
  float patternAngle1 = 100;
  float patternSpeed0 = 1;
  float patternSpeed1 = 0.5f;
  engine::vec2 patternOffset0{0};
  engine::vec2 patternOffset1{0};
  engine::Ref<engine::Camera> cam;

  float PatternAngle0() const { return patternAngle0; }
  void PatternAngle0(float v);
  float PatternAngle1() const { return patternAngle1; }
  void PatternAngle1(float v);
  float PatternSpeed0() const { return patternSpeed0; }
  void PatternSpeed0(float v);
  float PatternSpeed1() const { return patternSpeed1; }
  void PatternSpeed1(float v);
  engine::Material* CausticsMaterial() const { return mat.ptr; }
  void CausticsMaterial(engine::Material* m);
  engine::Light* SunLight() const { return sun.get(); }
  void SunLight(engine::Light* l);

  void UpdateParams();
  void SendParamsToShader();

  void onStart() override;
  void onFrame() override;
  bool onImage(engine::RenderTarget& src, engine::RenderTarget& dst) override;
  bool readsImage() const override { return true; }
};

class StarrySky : public engine::Behaviour {
  ENGINE_COMPONENT(StarrySky, engine::Behaviour)
 public:
  engine::Asset<engine::Material> m_Mat;
  engine::vec2 m_Offset{0};
  engine::vec2 m_Velocity{0};
  bool m_Enable = false;

  void onFrame() override;
  bool onImage(engine::RenderTarget& src, engine::RenderTarget& dst) override;
  // switched off (a backdrop draws the stars instead), it leaves the image where it is
  bool readsImage() const override { return m_Enable && m_Mat.ptr; }
};

/// SkyBackdrop: draws its material over the whole view of every camera that sees its layer, in
/// the material's queue. With the star-field background shader (after the opaque geometry, at
/// the far plane, depth-tested) only the pixels nothing else covered are shaded: a sky that costs
/// what shows of it, where a post effect pays for every pixel and two copies of the image. A
/// `StarrySky` beside it scrolls the same material.
class SkyBackdrop : public engine::Renderer {
  ENGINE_COMPONENT(SkyBackdrop, engine::Renderer)
 public:
  engine::Bounds worldBounds() const override;
  void appendDrawItems(engine::DrawContext& ctx) const override;
};

class PlanetRotate : public engine::Behaviour {
  ENGINE_COMPONENT(PlanetRotate, engine::Behaviour)
 public:
  static float GlobalSpeedup;
  engine::vec3 InitialOrientation{0};
  engine::vec3 RotationOrientation{0};
  engine::vec3 CurrentOrientation{0};

  void onFrame() override;
};

}  // namespace shmup
