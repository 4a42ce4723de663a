/// Small effect components scenes wire up: spawn hooks for animation events, a beam that stops
/// at the first thing it meets, a flip-book line texture, a shader's world-position parameter
/// that follows an object, and particle tidiers and counters.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace shmup {

class AnimEven : public engine::Behaviour {
  ENGINE_COMPONENT(AnimEven, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> ShootLaser1, ShootLaser2, ShootLaser3, ShootLaser4, ShootLaser5,
      ShootLaser6, ShootLaser7, ShootLaser8, ShootLaser9, ShootLaser10, ShootLaser11, ShootLaser12,
      ShootLaser13;

  void ShootEffectJump() { spawn(ShootLaser1); }
  void ShootEffectLand() { spawn(ShootLaser2); }
  void ShootEffectHit() { spawn(ShootLaser3); }
  void ShootEffectOne() { spawn(ShootLaser4); }
  void ShootEffectFire1() { spawn(ShootLaser5); }
  void ShootEffectFire2() { spawn(ShootLaser6); }
  void ShootEffectElectric() { spawn(ShootLaser7); }
  void ShootEffectExplosion1() { spawn(ShootLaser8); }
  void ShootEffectExplosion2() { spawn(ShootLaser9); }
  void ShootEffectExplosion3() { spawn(ShootLaser10); }
  void ShootEffectExplosion4() { spawn(ShootLaser11); }
  void ShootEffectExplosion5() { spawn(ShootLaser12); }
  void ShootEffectExplosion6() { spawn(ShootLaser13); }

 private:
  void spawn(const engine::Ref<engine::SceneObject>& effect);
};

class Laser : public engine::Behaviour {
  ENGINE_COMPONENT(Laser, engine::Behaviour)
 public:
  engine::Ref<engine::LineRenderer> lr;
  void onStart() override;
  void onFrame() override;
};

class LineRendererAnim : public engine::Behaviour {
  ENGINE_COMPONENT(LineRendererAnim, engine::Behaviour)
 public:
  engine::Ref<engine::LineRenderer> myLineRenderer;
  std::vector<engine::Asset<engine::Texture>> AnimationTextures;
  float animationTimer = 0;
  float AnimationPlaybackSpeed = 0.25f;
  int currentFrame = 0;
  int numberOfAnimationFrames = 0;

  void SetNextAnimationFrame();
  void onStart() override;
  void onFrame() override;
};

class ShaderParameterSetter : public engine::Behaviour {
  ENGINE_COMPONENT(ShaderParameterSetter, engine::Behaviour)
 public:
  std::string ShaderName = "EffectWorldPos";
  std::string ParameterName = "_WorldPos";
  engine::vec3 ParameterOffset{0};
  engine::Ref<engine::SceneObject> TargetObjects;
  bool ChangeChilds = false;
  std::vector<engine::Ref<engine::Renderer>> _rends;

  void onStart() override;
  void onFrame() override;
};

class ParticleAutoDestroy : public engine::Behaviour {
  ENGINE_COMPONENT(ParticleAutoDestroy, engine::Behaviour)
 public:
  engine::Ref<engine::ParticleSystem> psys;
  void onCreate() override;
  void onFrame() override;
};

class particleCollisionCount : public engine::Behaviour {
  ENGINE_COMPONENT(particleCollisionCount, engine::Behaviour)
 public:
  engine::Ref<engine::ParticleSystem> ps;
  engine::Ref<engine::SceneObject> target;
  /// The events of this step, as the particle system reports them (it reports none today:
  /// particles do not collide in this engine, so the count only ever shows what was added).
  std::vector<engine::vec3> collisionEvents;
  engine::Ref<engine::ui::Text> display;
  int hit = 0;
  void onFrame() override;
};

/// Recolours particles that enter (red) or leave (green) trigger volumes, once the particle
/// system reports such contacts.
class TriggerScript : public engine::Behaviour {
  ENGINE_COMPONENT(TriggerScript, engine::Behaviour)
};

class PartcileObject : public engine::Behaviour {
  ENGINE_COMPONENT(PartcileObject, engine::Behaviour)
 public:
  void PrintFloat(float theValue);
};

class MGE_destroyThisTimed : public engine::Behaviour {
  ENGINE_COMPONENT(MGE_destroyThisTimed, engine::Behaviour)
 public:
  float destroyTime = 5;
  void onStart() override;
};

}  // namespace shmup
