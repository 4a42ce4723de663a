/// OutScreenTrigger: on a bullet's visible model; removes the bullet when the model is no
/// longer seen by any camera, or when no camera has seen it `unseenLimit` seconds after it was
/// fired (fired where nobody sees it, it would otherwise fly on for ever).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace shmup {

class Bullet;

class OutScreenTrigger : public engine::Behaviour {
  ENGINE_COMPONENT(OutScreenTrigger, engine::Behaviour)
 public:
  engine::Ref<Bullet> bulletScript;
  float unseenLimit = 5;  // seconds; 0 keeps an unseen bullet

  void onEnable() override;
  void onDisable() override;
  void onVisible() override;
  void onInvisible() override;
  /// Removes the bullet when no camera has seen it since it was fired.
  void RemoveIfUnseen();

 private:
  bool seen_ = false;
};

}  // namespace shmup
