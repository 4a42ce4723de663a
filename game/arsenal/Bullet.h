/// Bullet: the flying projectile of the player's main and secondary fire and of enemy guns.
/// It flies along its forward axis on a speed schedule with optional acceleration, can home
/// on a target, and removes itself on contact (with a pooled spark) or when it leaves the view.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/swarm/Swarm.h"
#include "game/arsenal/Recycled.h"
#include "game/arsenal/Weapon.h"

#include <string>
#include <vector>

namespace shmup {

class Bullet : public Weapon {
  ENGINE_COMPONENT(Bullet, Weapon)
 public:
  RecycledVector<float> speed;
  int speedSelected = 0;
  RecycledVector<float> speedDuration;
  float acceleration = 0;
  float currentAcceleration = 0;
  engine::Ref<engine::Node> myTransform;
  bool aimed = false;
  bool targetAcquired = false;
  engine::Ref<engine::Node> target;
  float aimingDelay = 0;
  float maneuverability = 0;
  float maneuverabilityIncrement = 0.01f;
  RecycledVector<engine::Ref<engine::Node>> enemyTargets;
  engine::Ref<engine::SceneObject> sparkFX;

  void onCreate() override;
  void onStart() override;
  void OnContact(engine::SceneObject& other) override;
  using Weapon::DestroyMe;
  /// Removal, with the hit spark when `showFX`.
  void DestroyMe(bool showFX);
  /// Removal without a spark, when the model leaves the view.
  void ExitFromScreen();
  void ChangeSpeed();
  void AimNow();
  void FindEnemies();
  void AimTarget(float rotationSpeed);

  /// A schedule the bullet cannot follow is a content error.
  std::string contentError() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // The flight of one frame: the swarm moves a shot that flies straight; one that homes or
  // speeds up flies itself through this.
  void steerFrame();
  static void steer(engine::Component& self, float dt);
  // tells the swarm the speed it flies at now and whether it steers itself
  void refreshFlight();
  engine::SwarmSlot flight_;
  // onStart has run (a copy has not started)
  struct Started {
    bool yes = false;
    Started() = default;
    Started(const Started&) {}
    Started& operator=(const Started&) { return *this; }
  } begun_;
};

}  // namespace shmup
