// A health value and its bar.
#include "game/enemies/PlayerHealth.h"

#include "engine/reflect/TypeOf.h"
#include "engine/ui/Slider.h"

namespace shmup {

// Keeps a running health value that starts from Health and passes it to the optional bar after
// each hit.
void PlayerHealth::describe(engine::Describe<PlayerHealth>& d) {
  d.field("HealthBar", &PlayerHealth::HealthBar)
      .field("Health", &PlayerHealth::Health)
      .field("_currentHealth", &PlayerHealth::_currentHealth)
      .call("TakeDamage", &PlayerHealth::TakeDamage);
}

void PlayerHealth::onStart() { _currentHealth = Health; }

void PlayerHealth::TakeDamage(float damage) {
  // There is no clamp: 130 damage on 100 health leaves -30, and the bar receives that value.
  _currentHealth -= damage;
  if (HealthBar) HealthBar->setValue(_currentHealth);
}

}  // namespace shmup
