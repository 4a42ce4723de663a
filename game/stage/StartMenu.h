/// StartMenu: the stage's start screen, where the player picks the main fire mode, the
/// secondary weapon, the controls and whether the stage timer is used, and then starts play.
///
/// The controls drop-down names its options "Keyboard", "Follow pointer", "Tilt" and "Touch
/// pad" (each stands for its `InputType`; a drop-down with other names is read by index). Tilt
/// is offered only once the device's tilt sensor has answered. Until the player picks, the
/// drop-down shows the controls chosen at the last start, else the touch pad on a touch screen
/// with no key pressed, else the scene's own; the hint line speaks of the controls shown.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <string>
#include <vector>

namespace engine::ui {
class Dropdown;
class Text;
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
  /// Optional: the controls drop-down and the controller it sets; a stage without them keeps
  /// the controller's own mode.
  engine::Ref<engine::ui::Dropdown> inputType;
  engine::Ref<PlayerController> playerController;
  /// Optional: the line of hints under the choices; its scene text is the keyboard's hint.
  engine::Ref<engine::ui::Text> hint;

  void StartButton();
  void InterstitialClosed();
  /// The `InputType` value the controls drop-down shows now (-1 without one).
  int32_t ShownControls() const;

  void onStart() override;
  void onFrame() override;

 private:
  void offerControls();
  int32_t typeAt(int index) const;
  int indexOf(int32_t type) const;
  int32_t preferredControls() const;

  std::vector<std::string> sceneOptions_;  // the controls as the scene lists them
  int32_t sceneControls_ = -1;             // what the scene selects
  int32_t shownControls_ = -1;             // what this screen selected itself, -1 before
  bool playerChose_ = false;
  bool offered_ = false, tiltOffered_ = false;
  std::string keyboardHint_;
  int32_t hintFor_ = -1;
};

}  // namespace shmup
