/// PausePopup: the showcase's pause pop-up. Opens and closes on unscaled time, so it moves while
/// the game stands at time scale 0; closing sets the time scale back to 1 and either removes
/// the pop-up or hands over to the showcase's back path. ElementsComponentController is that
/// showcase: its pause button makes the pop-up and its back path leaves for the title. The back
/// key resumes, as the resume button does.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/menus/BackKey.h"

namespace engine::ui {
class Image;
}

namespace shmup {

class ElementsComponentController;

class PausePopup : public engine::Behaviour, public TakesBack {
  ENGINE_COMPONENT(PausePopup, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Image> imagePause;
  engine::Ref<engine::ui::Image> fadeImage;
  engine::Ref<engine::SceneObject> buttonRestart;
  engine::Ref<engine::SceneObject> buttonResum;
  engine::Ref<engine::SceneObject> buttonExit;
  engine::Ref<engine::ui::Image> buttonSettings;
  engine::Ref<engine::ui::Image> titleDeco;
  engine::Ref<ElementsComponentController> _ElementsComponentController;

  void ClickRestart_Resume();
  void ClickExit();
  void OpenAnimation();
  void CloseAnimation(bool _goTitle);

  void onCreate() override;
  void onStart() override;
  void OnBack() override { ClickRestart_Resume(); }

 private:
  /// A tween that changes nothing and calls `then` after `seconds` of unscaled time.
  void timer(float seconds, void (PausePopup::*then)());
  void openTitle();
  void openButtons();
  void closeBackdrop();
  void finishClose();
  bool _goTitle = false;
};

class ElementsComponentController : public engine::Behaviour {
  ENGINE_COMPONENT(ElementsComponentController, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> pausePopup;  // template
  engine::Ref<engine::Node> panelTransform;

  /// Stops the game's time and opens the pause pop-up.
  void Pause();
  /// Leaves the showcase for the title.
  void Back();
};

}  // namespace shmup
