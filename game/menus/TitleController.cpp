// The title screen's choreography: hidden when created, brought in once, left before a load.
#include "game/menus/TitleController.h"

#include "engine/core/Sequence.h"
#include "engine/input/AutopilotInput.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/Scenes.h"
#include "engine/store/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/MenuMotion.h"
#include "game/menus/PlayManager.h"
#include "game/play/GlobalDefines.h"

#include <cmath>

namespace shmup {

using engine::Ease;
using engine::nextFrame;
using engine::seconds;
namespace tween = engine::tween;

// Runs the title screen as a set of timed sequences over parts that onCreate has moved away or
// made transparent. InAnimation starts the bottom and top menus' own sequences, and OutAnimation
// starts their counterparts, of which the top menu's ends by loading the scene picked by name.
// Moves are mostly relative, so the amounts used to hide a part and to show it have to match.
// Meanwhile onFrame counts idle time, which input or an open pop-up resets, and hands over to
// StartDemo when the limit is reached.
void TitleController::describe(engine::Describe<TitleController>& d) {
  d.field("imgButtom", &TitleController::imgButtom)
      .field("startButton", &TitleController::startButton)
      .field("continueButton", &TitleController::continueButton)
      .field("saveButton", &TitleController::saveButton)
      .field("textStart", &TitleController::textStart)
      .field("textActiveColor", &TitleController::textActiveColor)
      .field("dimColor", &TitleController::dimColor)
      .field("buttonCamera", &TitleController::buttonCamera)
      .field("buttonGoogle", &TitleController::buttonGoogle)
      .field("buttonTwitter", &TitleController::buttonTwitter)
      .field("buttonFaceBook", &TitleController::buttonFaceBook)
      .field("imageTitle", &TitleController::imageTitle)
      .field("topButtonGroup", &TitleController::topButtonGroup)
      .field("panelMessage", &TitleController::panelMessage)
      .field("panleShop", &TitleController::panleShop)
      .field("panleQuests", &TitleController::panleQuests)
      .field("panleSettings", &TitleController::panleSettings)
      .field("panelLogin", &TitleController::panelLogin)
      .field("panelTransform", &TitleController::panelTransform)
      .field("activePopup", &TitleController::activePopup)
      .field("demoAfterIdle", &TitleController::demoAfterIdle)
      .field("idleTime", &TitleController::idleTime)
      .call("StartButton", &TitleController::StartButton)
      .call("ContinueButton", &TitleController::ContinueButton)
      .call("SaveButton", &TitleController::SaveButton)
      .call("Elements", &TitleController::Elements)
      .call("MenuMessage", &TitleController::MenuMessage)
      .call("MenuShop", &TitleController::MenuShop)
      .call("MenuQuests", &TitleController::MenuQuests)
      .call("MenuSettings", &TitleController::MenuSettings)
      .call("LoginFacebook", &TitleController::LoginFacebook)
      .call("StartDemo", &TitleController::StartDemo);
}

void TitleController::onCreate() {
  menuflow::setTargetFrameRate(world(), 60);
  menuflow::InIt();
  // the label's scene colour is kept once: taken again after dimming it would be the dim one,
  // and the bottom menu's label would never light up
  textActiveColor = textStart->getColor();
  // imgButtom is lowered once per button, 3 times 800 or 2400 in all, because
  // BottomMenuInAnimation raises it by 800 in each of its three passes. A button added to one loop
  // must be added to the other.
  for (engine::SceneObject* button : {startButton.get(), continueButton.get(), saveButton.get()}) {
    if (!button) throw engine::MissingReference("a bottom button of TitleController");
    tween::localMoveY(imgButtom->node(), -800, 0).relative();
    tween::localMoveY(button->node(), -700, 0).relative();
    textStart->setColor(dimColor);
  }
  tween::localMoveY(topButtonGroup->node(), 800, 0).relative();
  fadeTopButtons(0, 0);
  menus::fade(*imageTitle, 0, 0);
  // On the first visit the logo starts from height 0, and InAnimation later lifts it by 90. Later
  // visits leave it at its scene position.
  if (menuflow::state()._isFirstPlay) tween::localMoveY(imageTitle->node(), 0, 0);
}

void TitleController::onStart() { startSequence(InAnimation()); }

void TitleController::onFrame() {
  const engine::Input& in = engine::Input::current();
  const bool touched = in.playerActed() || in.anyKey() || in.touchCount() > 0 ||
                       in.pointerDelta() != engine::vec2(0) ||
                       std::abs(in.getAxis(engine::InputAxis::Horizontal)) > 0.2f ||
                       std::abs(in.getAxis(engine::InputAxis::Vertical)) > 0.2f;
  // a player reading a pop-up is not idle
  if (touched || activePopup) {
    idleTime = 0;
    return;
  }
  // Unscaled time keeps the idle clock running whatever the time scale is.
  idleTime += engine::Time::unscaledDeltaTime();
  if (demoAfterIdle > 0 && idleTime >= demoAfterIdle) {
    // Cleared before the demo starts, so that further frames on this screen don't start it again
    // at once.
    idleTime = 0;
    StartDemo();
  }
}

void TitleController::StartDemo() {
  engine::World& w = world();
  engine::Input& in = engine::Input::current();
  // a run that flies a pilot already (--autopilot) keeps it and stays on the stage
  if (!in.pilot()) {
    // the demo is not the player's run: it writes to the store's scratch layer, dropped when
    // the player takes over, so no record, wallet, level or achievement changes by it
    engine::SaveStore::shared().beginScratch();
    engine::PilotOptions handBack;
    handBack.yieldToPlayer = true;
    // The callback runs later, after the load below has been asked for, so it captures the world
    // and not this controller, which belongs to the title screen.
    handBack.onYield = [world = &w] {
      // The scratch layer is ended before the title is loaded, so the title comes up on the
      // player's own data.
      engine::SaveStore::shared().endScratch();
      world->system<engine::Scenes>().load(GlobalDefines::SCENE_TITLE);
    };
    in.setPilot(engine::makePilot(), std::move(handBack));
  }
  w.system<engine::Scenes>().load(GlobalDefines::SCENE_STAGE_START);
}

// Forces full alpha, so the label ends opaque whatever alpha its scene colour had.
void TitleController::lightText() {
  engine::Color c = textActiveColor;
  c.a = 1;
  menus::tint(*textStart, c, 0.5f).ease(Ease::OutCubic);
}

void TitleController::fadeTopButtons(float alpha, float duration) {
  for (engine::ui::Image* b :
       {buttonCamera.get(), buttonGoogle.get(), buttonTwitter.get(), buttonFaceBook.get()}) {
    if (!b) throw engine::MissingReference("a top-bar button of TitleController");
    auto t = menus::fade(*b, alpha, duration);
    // With no duration the alpha is simply set, as onCreate does, and an ease would have nothing
    // to shape.
    if (duration > 0) t.ease(Ease::OutExpo);
  }
}

// On a first visit the logo fades in from 1.5 seconds, rises between 4.5 and 5.5, and the menus
// start at 5.2 and 5.7. On later visits the logo and bottom menu start at once and the top menu
// half a second after.
engine::Sequence TitleController::InAnimation() {
  const bool first = menuflow::state()._isFirstPlay;
  if (first) co_await seconds(1.5);
  menus::fade(*imageTitle, 1, 2).ease(Ease::Linear);
  if (first) {
    // Cleared here and not in onCreate, which needs the flag to place the logo; from now on the
    // short version plays.
    menuflow::state()._isFirstPlay = false;
    tween::localMoveY(imageTitle->node(), 90, 1).relative().ease(Ease::InOutQuart).delay(3);
    co_await seconds(3.7);
  }
  startSequence(BottomMenuInAnimation());
  co_await seconds(0.5);
  startSequence(TopMenueInAnimation());
}

// One pass lasts 0.5 seconds, longer than the panel's 0.3 second rise, so the relative moves don't
// overlap. Three passes bring the panel from 2400 below back to its place, each with one button
// following it up by 700.
engine::Sequence TitleController::BottomMenuInAnimation() {
  engine::SceneObject* buttons[] = {startButton.get(), continueButton.get(), saveButton.get()};
  for (int i = 0; i < 3; ++i) {
    if (!buttons[i]) throw engine::MissingReference("a bottom button of TitleController");
    tween::localMoveY(imgButtom->node(), 800, 0.3f).relative().ease(Ease::InOutCubic);
    co_await seconds(0.15);
    tween::localMoveY(buttons[i]->node(), 700, 0.25f).relative();
    co_await seconds(0.35);
    lightText();
    buttons[i]->node().setAsLastSibling();
  }
}

engine::Sequence TitleController::TopMenueInAnimation() {
  co_await nextFrame();
  // The group jumps back in one step while its buttons are still transparent, so what the player
  // sees is the fade.
  tween::localMoveY(topButtonGroup->node(), -800, 0).relative();
  fadeTopButtons(1, 1);
}

engine::Sequence TitleController::OutAnimation(std::string name) {
  co_await nextFrame();
  // Stops a fade-in or rise still running on the logo, which would otherwise compete with the
  // fade-out when a button is pressed early.
  tween::kill(imageTitle->object());
  menus::fade(*imageTitle, 0, 0.3f).ease(Ease::Linear);
  startSequence(TopMenuOutAnimation(std::move(name)));
  startSequence(BottomMenuOutAnimation());
}

engine::Sequence TitleController::TopMenuOutAnimation(std::string name) {
  co_await nextFrame();
  fadeTopButtons(1, 0.3f);
  co_await seconds(0.3);
  tween::localMoveY(topButtonGroup->node(), 800, 0).relative();
  // With the 0.3 seconds above, the load comes about 0.8 seconds in, after the bottom menu's exit
  // of about 0.6. A name other than the two tested below loads nothing.
  co_await seconds(0.5);
  if (name == "element")
    menuflow::SceneLoad(world(), GlobalDefines::SCENE_COMPONENT);
  else if (name == "stage")
    menuflow::SceneLoad(world(), GlobalDefines::SCENE_STAGE);
}

engine::Sequence TitleController::BottomMenuOutAnimation() {
  engine::SceneObject* buttons[] = {startButton.get(), continueButton.get(), saveButton.get()};
  for (int i = 0; i < 3; ++i) {
    if (!buttons[i]) throw engine::MissingReference("a bottom button of TitleController");
    // The first button leaves before the panel moves. The two drops in the loop and the one after
    // it again make 2400.
    if (i > 0) tween::localMoveY(imgButtom->node(), -800, 0.3f).relative().ease(Ease::InOutCubic);
    buttons[i]->node().setAsFirstSibling();
    tween::localMoveY(buttons[i]->node(), -500, 0.2f).relative().ease(Ease::InOutCubic);
    co_await seconds(0.1);
  }
  tween::localMoveY(imgButtom->node(), -800, 0.3f).relative().ease(Ease::InOutCubic);
}

// Keeping the placed panel in activePopup is what holds the idle clock at zero in onFrame while
// the player reads it.
void TitleController::LoadPanel(engine::SceneObject& panel, const std::string& name) {
  activePopup = &menus::placePanel(panel, panelTransform.get(), name);
}

// The three bottom buttons lead to the same stage-select scene; the name is a key that
// TopMenuOutAnimation compares, not a scene name.
void TitleController::StartButton() { startSequence(OutAnimation("stage")); }
void TitleController::ContinueButton() { startSequence(OutAnimation("stage")); }
void TitleController::SaveButton() { startSequence(OutAnimation("stage")); }
void TitleController::Elements() { startSequence(OutAnimation("element")); }
void TitleController::MenuMessage() { LoadPanel(*panelMessage, panelMessage->name()); }
void TitleController::MenuShop() { LoadPanel(*panleShop, panleShop->name()); }
void TitleController::MenuQuests() { LoadPanel(*panleQuests, panleQuests->name()); }
void TitleController::MenuSettings() { LoadPanel(*panleSettings, panleSettings->name()); }
void TitleController::LoginFacebook() { LoadPanel(*panelLogin, panelLogin->name()); }

}  // namespace shmup
