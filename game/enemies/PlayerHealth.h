/// PlayerHealth: a health value shown on a bar; damage lowers it without a floor.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine::ui {
class Slider;
}

namespace shmup {

class PlayerHealth : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerHealth, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Slider> HealthBar;
  float Health = 100;
  float _currentHealth = 0;

  void onStart() override;
  void TakeDamage(float damage);
};

}  // namespace shmup
