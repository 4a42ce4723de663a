// Effect spawners, the stopping beam, the line flip-book and the particle utilities.
#include "game/rendering/Effects.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace shmup {

using engine::vec3;

void AnimEven::describe(engine::Describe<AnimEven>& d) {
  d.field("ShootLaser1", &AnimEven::ShootLaser1)
      .field("ShootLaser2", &AnimEven::ShootLaser2)
      .field("ShootLaser3", &AnimEven::ShootLaser3)
      .field("ShootLaser4", &AnimEven::ShootLaser4)
      .field("ShootLaser5", &AnimEven::ShootLaser5)
      .field("ShootLaser6", &AnimEven::ShootLaser6)
      .field("ShootLaser7", &AnimEven::ShootLaser7)
      .field("ShootLaser8", &AnimEven::ShootLaser8)
      .field("ShootLaser9", &AnimEven::ShootLaser9)
      .field("ShootLaser10", &AnimEven::ShootLaser10)
      .field("ShootLaser11", &AnimEven::ShootLaser11)
      .field("ShootLaser12", &AnimEven::ShootLaser12)
      .field("ShootLaser13", &AnimEven::ShootLaser13)
      .call("ShootEffectJump", &AnimEven::ShootEffectJump)
      .call("ShootEffectLand", &AnimEven::ShootEffectLand)
      .call("ShootEffectHit", &AnimEven::ShootEffectHit)
      .call("ShootEffectOne", &AnimEven::ShootEffectOne)
      .call("ShootEffectFire1", &AnimEven::ShootEffectFire1)
      .call("ShootEffectFire2", &AnimEven::ShootEffectFire2)
      .call("ShootEffectElectric", &AnimEven::ShootEffectElectric)
      .call("ShootEffectExplosion1", &AnimEven::ShootEffectExplosion1)
      .call("ShootEffectExplosion2", &AnimEven::ShootEffectExplosion2)
      .call("ShootEffectExplosion3", &AnimEven::ShootEffectExplosion3)
      .call("ShootEffectExplosion4", &AnimEven::ShootEffectExplosion4)
      .call("ShootEffectExplosion5", &AnimEven::ShootEffectExplosion5)
      .call("ShootEffectExplosion6", &AnimEven::ShootEffectExplosion6);
}

// Clones the template 0.13 above this node along the world's y axis. The identity rotation means
// the effect does not turn with the object, and the clone is not kept, so it has to end by itself.
void AnimEven::spawn(const engine::Ref<engine::SceneObject>& effect) {
  // an event bound to an empty slot is a scene fault: said once per call, and nothing spawns
  if (!effect) {
    engine::log::warning("AnimEven on {}: no effect template in that slot", object().name());
    return;
  }
  world().clone(*effect, node().position() + vec3(0, 0.13f, 0), engine::quat(1, 0, 0, 0));
}

// ---- Laser

void Laser::describe(engine::Describe<Laser>& d) { d.field("lr", &Laser::lr); }
void Laser::onStart() { lr = getComponent<engine::LineRenderer>(); }
// Redraws the beam each frame from the node along its forward direction to the first thing the ray
// meets. It runs after the movement of the same frame only if that movement comes earlier in the
// frame's order.
void Laser::onFrame() {
  if (!lr) return;
  const vec3 from = node().position(), fwd = node().forward();
  // Points 0 and 1 are both written below, so the line needs at least two; a line with more keeps
  // its count.
  if (lr->positionCount() < 2) lr->setPositionCount(2);
  lr->setPosition(0, from);
  auto hit = world().system<engine::PhysicsWorld>().raycast(from, fwd);
  if (hit) {
    // A hit that names no volume leaves the end point where the previous frame put it.
    if (hit->volume) lr->setPosition(1, hit->point);
  } else {
    // Nothing was hit, so the beam gets a fixed far end: from the origin facing (0, 0, 1) it ends
    // at (0, 0, 5000).
    lr->setPosition(1, from + fwd * 5000.f);
  }
}

// ---- LineRendererAnim

void LineRendererAnim::describe(engine::Describe<LineRendererAnim>& d) {
  d.field("myLineRenderer", &LineRendererAnim::myLineRenderer)
      .field("AnimationTextures", &LineRendererAnim::AnimationTextures)
      .field("animationTimer", &LineRendererAnim::animationTimer)
      .field("AnimationPlaybackSpeed", &LineRendererAnim::AnimationPlaybackSpeed)
      .field("currentFrame", &LineRendererAnim::currentFrame)
      .field("numberOfAnimationFrames", &LineRendererAnim::numberOfAnimationFrames)
      .call("SetNextAnimationFrame", &LineRendererAnim::SetNextAnimationFrame);
}

void LineRendererAnim::onStart() {
  myLineRenderer = getComponent<engine::LineRenderer>();
  // Counted once. SetNextAnimationFrame wraps by this number and indexes the list with the result,
  // so whoever shortens the list later must update the count as well.
  numberOfAnimationFrames = static_cast<int>(AnimationTextures.size());
}

void LineRendererAnim::onFrame() {
  if (!myLineRenderer || !myLineRenderer->enabled()) return;
  // Despite its name, AnimationPlaybackSpeed is the number of seconds a picture stays, so a larger
  // value plays slower. The switch takes a frame of its own and drops any overrun: at 0.1 with
  // frames of 0.04 s the timer reads 0.04, 0.08, 0.12, and the fourth frame switches.
  if (animationTimer < AnimationPlaybackSpeed) {
    animationTimer += world().clock().deltaTime();
  } else {
    SetNextAnimationFrame();
    animationTimer = 0;
  }
}

void LineRendererAnim::SetNextAnimationFrame() {
  // Three textures play as 0, 1, 2, 0. With a count of 0 the comparison is against -1 and fails,
  // so the frame stays at 0.
  currentFrame = currentFrame < numberOfAnimationFrames - 1 ? currentFrame + 1 : 0;
  // no textures: nothing to show (an index into an empty list would read past it)
  if (AnimationTextures.empty() || !myLineRenderer) return;
  // A line without a material still advances its frame number, so a material given later joins at
  // the current picture.
  if (engine::Material* m = myLineRenderer->sharedMaterial())
    m->setMainTexture(AnimationTextures[static_cast<size_t>(currentFrame)].ptr);
}

// ---- ShaderParameterSetter

void ShaderParameterSetter::describe(engine::Describe<ShaderParameterSetter>& d) {
  d.field("ShaderName", &ShaderParameterSetter::ShaderName)
      .field("ParameterName", &ShaderParameterSetter::ParameterName)
      .field("ParameterOffset", &ShaderParameterSetter::ParameterOffset)
      .field("TargetObjects", &ShaderParameterSetter::TargetObjects)
      .field("ChangeChilds", &ShaderParameterSetter::ChangeChilds)
      .field("_rends", &ShaderParameterSetter::_rends);
}

void ShaderParameterSetter::onStart() {
  // Emptied first because _rends is also a described field and may already hold entries, which
  // would otherwise be set twice a frame.
  _rends.clear();
  if (!TargetObjects) return;
  std::vector<engine::Renderer*> found;
  // Either the renderers found through the target's children or only the one on the target itself;
  // a target without one leaves the list empty and onFrame idle.
  if (ChangeChilds)
    engine::renderersInChildren(*TargetObjects, found);
  else if (auto* r = TargetObjects->getComponent<engine::Renderer>())
    found.push_back(r);
  engine::Shader* shader = engine::Shader::find(ShaderName);
  for (engine::Renderer* r : found) {
    // A shader name that is not found leaves each material its own shader, and the renderer still
    // receives the parameter.
    if (shader) r->material().setShader(shader);
    _rends.emplace_back(r);
  }
}

// Sends this node's world position plus the offset, with 0 as the fourth component, so the
// target's shader can follow an object it is not attached to. Each reference is tested because a
// renderer may have gone since the start.
void ShaderParameterSetter::onFrame() {
  const engine::vec4 v(node().position() + ParameterOffset, 0);
  for (auto& r : _rends)
    if (r) r->material().setVector(ParameterName, v);
}

// ---- particles

void ParticleAutoDestroy::describe(engine::Describe<ParticleAutoDestroy>& d) {
  d.field("psys", &ParticleAutoDestroy::psys);
}
void ParticleAutoDestroy::onCreate() { psys = getComponent<engine::ParticleSystem>(); }
void ParticleAutoDestroy::onFrame() {
  // Without a particle system the object is never destroyed from here. The whole object goes, not
  // just the particles, so nothing that must outlast the effect belongs on it.
  if (psys && !psys->isAlive(true)) world().destroy(object());
}

void particleCollisionCount::describe(engine::Describe<particleCollisionCount>& d) {
  d.field("ps", &particleCollisionCount::ps)
      .field("target", &particleCollisionCount::target)
      .field("display", &particleCollisionCount::display)
      .field("hit", &particleCollisionCount::hit);
}
void particleCollisionCount::onFrame() {
  collisionEvents.clear();
  hit += static_cast<int>(collisionEvents.size());
  if (display) display->setText(fmt::format("{} HITS!", hit));
}

void TriggerScript::describe(engine::Describe<TriggerScript>&) {}

void PartcileObject::describe(engine::Describe<PartcileObject>& d) {
  d.call("PrintFloat", &PartcileObject::PrintFloat);
}
void PartcileObject::PrintFloat(float theValue) {
  engine::log::info("PrintFloat is called with a value of {}", theValue);
}

void MGE_destroyThisTimed::describe(engine::Describe<MGE_destroyThisTimed>& d) {
  d.field("destroyTime", &MGE_destroyThisTimed::destroyTime);
}
// The delay is read once, at the start; changing destroyTime afterwards does not move the moment
// of destruction.
void MGE_destroyThisTimed::onStart() { world().destroy(object(), destroyTime); }

}  // namespace shmup
