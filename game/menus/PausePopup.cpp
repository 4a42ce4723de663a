// The pause pop-up's unscaled choreography and the showcase controller it reports to.
#include "game/menus/PausePopup.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectNode.h"
#include "game/menus/MenuAudio.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/MenuMotion.h"
#include "game/play/GlobalDefines.h"

namespace shmup {

using engine::Ease;
namespace tween = engine::tween;

// Plays the pause pop-up's opening and closing as chains of tweens on unscaled time, since Pause
// sets the time scale to 0. onCreate sets the closed pose, onStart finds the controller and starts
// the opening, and timer passes control from one step to the next. Both click handlers and OnBack
// end in CloseAnimation; its flag waits in _goTitle until finishClose either destroys the pop-up
// or calls the controller's Back.
void PausePopup::describe(engine::Describe<PausePopup>& d) {
  d.field("imagePause", &PausePopup::imagePause)
      .field("fadeImage", &PausePopup::fadeImage)
      .field("buttonRestart", &PausePopup::buttonRestart)
      .field("buttonResum", &PausePopup::buttonResum)
      .field("buttonExit", &PausePopup::buttonExit)
      .field("buttonSettings", &PausePopup::buttonSettings)
      .field("titleDeco", &PausePopup::titleDeco)
      .field("_ElementsComponentController", &PausePopup::_ElementsComponentController)
      .call("ClickRestart_Resume", &PausePopup::ClickRestart_Resume)
      .call("ClickExit", &PausePopup::ClickExit)
      .call("OpenAnimation", &PausePopup::OpenAnimation)
      .call("CloseAnimation", &PausePopup::CloseAnimation);
}

namespace {
engine::ui::RectNode& rectOf(engine::ui::Image& image) {
  engine::ui::RectNode* r = image.getComponent<engine::ui::RectNode>();
  if (!r) throw engine::MissingReference("the RectNode of PausePopup.titleDeco");
  return *r;
}
}  // namespace

// Sets the closed pose with zero-length tweens: images faded out, title bar 0 wide, buttons
// flattened. The opening steps animate from here.
void PausePopup::onCreate() {
  menus::clickOnButtons(object());
  menus::fade(*fadeImage, 0, 0);
  menus::fade(*imagePause, 0, 0);
  // The offset is relative: openTitle adds the 50 back and CloseAnimation takes it off again, so
  // the three amounts must stay equal in size.
  tween::localMoveY(imagePause->node(), -50, 0).relative();
  menus::fade(*titleDeco, 0, 0);
  rectOf(*titleDeco).setSize({0, 79});
  for (engine::SceneObject* b : {buttonRestart.get(), buttonResum.get(), buttonExit.get()}) {
    if (!b) throw engine::MissingReference("a button of PausePopup");
    tween::scaleY(b->node(), 0, 0);
  }
  menus::fade(*buttonSettings, 0, 0);
}

void PausePopup::onStart() {
  // If no object carries the tag, the field keeps the value it had.
  if (engine::SceneObject* o = world().findWithTag("ElementsComponentController"))
    _ElementsComponentController = o->getComponent<ElementsComponentController>();
  back::take(*this);
  OpenAnimation();
}

// Moves the node by 0 relative to where it stands, so only the completion call matters. It must be
// unscaled, or the chain would stand still at time scale 0.
void PausePopup::timer(float seconds, void (PausePopup::*then)()) {
  tween::localMoveX(node(), 0, seconds).relative().unscaled().onComplete(*this, [this, then] {
    (this->*then)();
  });
}

void PausePopup::OpenAnimation() {
  menus::fade(*fadeImage, 1, 0.5f).ease(Ease::OutCubic).unscaled();
  timer(0.3f, &PausePopup::openTitle);
}

void PausePopup::openTitle() {
  menus::fade(*titleDeco, 1, 0.2f).unscaled();
  menus::size(rectOf(*titleDeco), {920, 79}, 0.15f).unscaled();
  tween::localMoveY(imagePause->node(), 50, 0.15f).relative().delay(0.1f).unscaled();
  menus::fade(*imagePause, 1, 0.3f).delay(0.1f).unscaled();
  timer(0.15f, &PausePopup::openButtons);
}

// Runs 0.45 s after OpenAnimation (0.3 + 0.15). The buttons start 0.05 s apart, and the last is
// full size at 0.7 s.
void PausePopup::openButtons() {
  tween::scaleY(buttonRestart->node(), 1, 0.15f).ease(Ease::OutCubic).unscaled();
  tween::scaleY(buttonResum->node(), 1, 0.15f).ease(Ease::OutCubic).delay(0.05f).unscaled();
  tween::scaleY(buttonExit->node(), 1, 0.15f).ease(Ease::OutCubic).delay(0.1f).unscaled();
}

void PausePopup::CloseAnimation(bool goTitle) {
  // Kept in a member because the steps that follow are called without arguments.
  _goTitle = goTitle;
  // The buttons shut in the reverse of their opening order: exit at once, restart last, flat after
  // 0.25 s.
  tween::scaleY(buttonRestart->node(), 0, 0.15f).ease(Ease::OutCubic).delay(0.1f).unscaled();
  tween::scaleY(buttonResum->node(), 0, 0.15f).ease(Ease::OutCubic).delay(0.05f).unscaled();
  tween::scaleY(buttonExit->node(), 0, 0.15f).ease(Ease::OutCubic).unscaled();
  menus::fade(*imagePause, 0, 0.2f).unscaled();
  tween::localMoveY(imagePause->node(), -50, 0.15f).relative().delay(0.1f).unscaled();
  timer(0.1f, &PausePopup::closeBackdrop);
}

void PausePopup::closeBackdrop() {
  menus::fade(*titleDeco, 0, 0.1f).unscaled();
  menus::size(rectOf(*titleDeco), {0, 79}, 0.1f).unscaled();
  // The game runs again from here, 0.1 s into the closing, while the backdrop is still fading.
  world().clock().setTimeScale(1);
  // This fade ends last, 0.5 s after CloseAnimation (0.1 + 0.1 + 0.3), so finishClose hangs on it:
  // the buttons and the image are done by 0.25 s.
  menus::fade(*fadeImage, 0, 0.3f)
      .ease(Ease::OutCubic)
      .delay(0.1f)
      .unscaled()
      .onComplete(*this, [this] { finishClose(); });
}

void PausePopup::finishClose() {
  if (_goTitle)
    _ElementsComponentController->Back();
  else
    world().destroy(object());
}

void PausePopup::ClickRestart_Resume() { CloseAnimation(false); }
void PausePopup::ClickExit() { CloseAnimation(true); }

void ElementsComponentController::describe(engine::Describe<ElementsComponentController>& d) {
  d.field("pausePopup", &ElementsComponentController::pausePopup)
      .field("panelTransform", &ElementsComponentController::panelTransform)
      .call("Pause", &ElementsComponentController::Pause)
      .call("Back", &ElementsComponentController::Back);
}

void ElementsComponentController::Pause() {
  world().clock().setTimeScale(0);
  menus::placePanel(*pausePopup, panelTransform.get(), pausePopup->name());
}

void ElementsComponentController::Back() {
  // Back can also be called without the pop-up's closing, so it sets the time scale itself before
  // the scene changes.
  world().clock().setTimeScale(1);
  menuflow::SceneLoad(world(), GlobalDefines::SCENE_TITLE);
}

}  // namespace shmup
