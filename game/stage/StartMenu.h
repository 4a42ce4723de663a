/// StartMenu: the stage's start screen, where the player picks the main fire mode, the
/// secondary weapon and whether the stage timer is used, and then starts play.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine::ui {
class Dropdown;
class Toggle;
}  // namespace engine::ui

namespace shmup {

class Arsenal;
class PlayerController;

class StartMenu : public engine::Behaviour {
  ENGINE_COMPONENT(StartMenu, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Dropdown> fireMode;         // option index = FireButtonDown value
  engine::Ref<engine::ui::Dropdown> secondaryWeapon;  // option index = arsenal weapon index
  engine::Ref<engine::ui::Toggle> timerToggle;
  engine::Ref<Arsenal> arsenal;
  /// Optional: the controls drop-down, whose option index is an `InputType` value, and the
  /// controller it sets; a stage without them keeps the controller's own mode.
  engine::Ref<engine::ui::Dropdown> inputType;
  engine::Ref<PlayerController> playerController;

  void StartButton();
  void InterstitialClosed();
};

}  // namespace shmup
