// Caustics, star field and planets: each keeps its scroll or spin in memory and hands its
// material what the shader needs, once a frame or as the camera's image is processed.
#include "game/rendering/Backdrop.h"

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageEffects.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "game/rendering/VectorHelpers.h"

#include <algorithm>
#include <cmath>

namespace shmup {

using engine::vec2;
using engine::vec3;
using engine::vec4;

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
// Turns an angle into a unit vector, measured from +x towards +y: 0 gives (1, 0), 90 gives about
// (0, 1), and the default 100 of patternAngle1 gives about (-0.17, 0.98).
vec2 direction(float degrees) {
  float a = degrees * kDegToRad;
  return {std::cos(a), std::sin(a)};
}
}  // namespace

// ---- CausticsImageEffect

void CausticsImageEffect::describe(engine::Describe<CausticsImageEffect>& d) {
  d.field("mat", &CausticsImageEffect::mat)
      .field("sun", &CausticsImageEffect::sun)
      .field("patternAngle0", &CausticsImageEffect::patternAngle0)
      .field("patternAngle1", &CausticsImageEffect::patternAngle1)
      .field("patternSpeed0", &CausticsImageEffect::patternSpeed0)
      .field("patternSpeed1", &CausticsImageEffect::patternSpeed1)
      .field("patternOffset0", &CausticsImageEffect::patternOffset0)
      .field("patternOffset1", &CausticsImageEffect::patternOffset1)
      .field("cam", &CausticsImageEffect::cam);
}

// An angle outside the range is clamped, not wrapped: 370 becomes 360 and -10 becomes 0. The field
// itself is public, so a direct write skips this.
void CausticsImageEffect::PatternAngle0(float v) { patternAngle0 = std::clamp(v, 0.f, 360.f); }
void CausticsImageEffect::PatternAngle1(float v) { patternAngle1 = std::clamp(v, 0.f, 360.f); }
// A negative speed becomes 0, so a pattern is reversed by turning its angle half round rather than
// by the sign of its speed.
void CausticsImageEffect::PatternSpeed0(float v) { patternSpeed0 = std::max(v, 0.f); }
void CausticsImageEffect::PatternSpeed1(float v) { patternSpeed1 = std::max(v, 0.f); }
// Pointer and name change together, so the asset never keeps the name of a material it no longer
// points to; null empties both.
void CausticsImageEffect::CausticsMaterial(engine::Material* m) {
  mat.ptr = m;
  mat.name = m ? m->name : std::string();
}

void CausticsImageEffect::SunLight(engine::Light* l) { sun = l; }

// The camera is looked up once here; a camera put on the object later is not noticed unless cam is
// set by hand.
void CausticsImageEffect::onStart() { cam = getComponent<engine::Camera>(); }
void CausticsImageEffect::onFrame() { UpdateParams(); }

// Adds this frame's step to the stored offsets instead of computing them from the total time, so a
// change of angle or speed bends the drift from where it is and the pattern does not jump. At
// angle 0, speed 1 and a frame of 0.02 s, the first offset grows by (0.02, 0).
void CausticsImageEffect::UpdateParams() {
  const float dt = world().clock().deltaTime();
  patternOffset0 += direction(patternAngle0) * patternSpeed0 * dt;
  patternOffset1 += direction(patternAngle1) * patternSpeed1 * dt;
}

void CausticsImageEffect::SendParamsToShader() {
  engine::Material* m = mat.ptr;
  // Only the first pattern is tested. A material without it gets no offsets, and the shader
  // globals below keep their earlier values too.
  if (!m || !m->hasProperty("wv_Pattern0")) return;
  m->setTextureOffset("wv_Pattern0",
                      VectorHelpers::Mul(patternOffset0, m->getTextureScale("wv_Pattern0")));
  m->setTextureOffset("wv_Pattern1",
                      VectorHelpers::Mul(patternOffset1, m->getTextureScale("wv_Pattern1")));
  namespace g = engine::shaderGlobals;
  // the camera is found before the first frame; an effect on an object without one sends
  // what needs no camera
  if (cam) g::setVector("wv_ViewSpaceUpDir", cam->worldToCameraMatrix() * vec4(0, 1, 0, 0));
  // l points towards the light, against the direction it shines. Without a sun the light counts as
  // straight overhead and the scalar is 1; a sun shining along (0, -1, 0) gives 1 as well, and one
  // shining upwards is held at 0.
  vec3 l(0, 1, 0);
  if (sun) l = -sun->direction();
  g::setFloat("wv_ZenithScalar", std::max(0.f, l.y));
  // Computed anew for each image, because the matrix changes whenever the camera moves; with it a
  // shader can take a screen position back to world space.
  if (cam) g::setMatrix("wv_InvViewProj", glm::inverse(cam->viewProjectionMatrix()));
}

bool CausticsImageEffect::onImage(engine::RenderTarget& src, engine::RenderTarget& dst) {
  SendParamsToShader();
  // Returning true says that dst holds the result, so without a material the image must still be
  // copied across.
  if (mat.ptr)
    engine::graphics::blit(src, dst, *mat.ptr);
  else
    engine::graphics::blit(src, dst);
  return true;
}

// ---- StarrySky

void StarrySky::describe(engine::Describe<StarrySky>& d) {
  d.field("m_Mat", &StarrySky::m_Mat)
      .field("m_Offset", &StarrySky::m_Offset)
      .field("m_Velocity", &StarrySky::m_Velocity)
      .field("m_Enable", &StarrySky::m_Enable);
}

void StarrySky::onFrame() {
  // a fixed step per frame, not per second: the field drifts with the frame rate
  m_Offset += m_Velocity * 0.00001f;
  // m_Enable is not tested here: it governs only the image pass, and a backdrop sharing the
  // material needs the offset while that pass is off.
  if (!m_Mat.ptr) return;
  // Read every frame, so the shader follows a change of the screen's size.
  glm::ivec2 size = world().system<engine::RenderSystem>().screenSize();
  m_Mat->setVector("_Offset", vec4(m_Offset, 0, 0));
  m_Mat->setVector("_Resolution",
                   vec4(static_cast<float>(size.x), static_cast<float>(size.y), 0, 0));
}

bool StarrySky::onImage(engine::RenderTarget& src, engine::RenderTarget& dst) {
  if (!m_Enable || !m_Mat.ptr) return false;  // the image passes unchanged
  engine::graphics::blit(src, dst, *m_Mat.ptr);
  return true;
}

// ---- SkyBackdrop

void SkyBackdrop::describe(engine::Describe<SkyBackdrop>&) {}

engine::Bounds SkyBackdrop::worldBounds() const {
  // the sky lies behind everything, wherever a camera looks: it is never culled
  return engine::Bounds{vec3(0), vec3(1e9f)};
}

void SkyBackdrop::appendDrawItems(engine::DrawContext& ctx) const {
  ctx.fullScreen(drawMaterial());
}

// ---- PlanetRotate

float PlanetRotate::GlobalSpeedup = 1;

void PlanetRotate::describe(engine::Describe<PlanetRotate>& d) {
  d.field("InitialOrientation", &PlanetRotate::InitialOrientation)
      .field("RotationOrientation", &PlanetRotate::RotationOrientation)
      .field("CurrentOrientation", &PlanetRotate::CurrentOrientation);
}

// The turn so far is kept as angles and grows by rate, frame time and the speedup shared by all
// planets: a rate of (0, 10, 0) over 0.5 s at speedup 2 adds (0, 10, 0). A speedup of 0 holds
// every planet still.
void PlanetRotate::onFrame() {
  CurrentOrientation += RotationOrientation * world().clock().deltaTime() * GlobalSpeedup;
  // The rotation is rebuilt from both sets of angles each frame, so a local rotation set elsewhere
  // is overwritten. The initial orientation stands on the left: the spin is applied first and the
  // tilt then turns its result, which keeps the spin axis tilted with the planet.
  node().setLocalRotation(engine::eulerToQuat(InitialOrientation) *
                          engine::eulerToQuat(CurrentOrientation));
}

}  // namespace shmup
