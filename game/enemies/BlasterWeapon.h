/// BlasterWeapon: a gun that fires on a repeating call while enabled, with a muzzle flash and
/// light, handing its settings to each bullet it spawns.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
}

namespace shmup {

class ManualLightBehavior;

class BlasterWeapon : public engine::Behaviour {
  ENGINE_COMPONENT(BlasterWeapon, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> Bullet;
  engine::Ref<engine::ParticleSystem> MuzzleFlashPs;
  engine::Ref<shmup::ManualLightBehavior> ManualLightBehavior;
  float BulletSpeed = 1;
  float LifeTime = 2;
  float LifeTimeAfterCollision = 1;
  float Duration = 0;
  bool DestroyOnCollision = true;
  bool _isEnabled = false;
  std::vector<engine::Ref<engine::ParticleSystem>> _muzzleFlashParticleSystems;

  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void Fire();

  std::string contentError() const;

 private:
  void emission(bool on);
};

}  // namespace shmup
