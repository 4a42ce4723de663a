// The start screen's choices, applied once per press of the start button.
#include "game/stage/StartMenu.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/arsenal/Arsenal.h"
#include "game/stage/AdRequests.h"
#include "game/stage/PlayerController.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TimerManager.h"

namespace shmup {

// Carries the start screen's choices over to the arsenal, the player controller and the timer,
// then starts the stage. StartButton reads the widgets only when it runs, so changing one
// beforehand has no effect here. InterstitialClosed is registered by name because StartButton
// passes that name to the ad request as a string; the two spellings must match.
void StartMenu::describe(engine::Describe<StartMenu>& d) {
  d.field("fireMode", &StartMenu::fireMode)
      .field("secondaryWeapon", &StartMenu::secondaryWeapon)
      .field("timerToggle", &StartMenu::timerToggle)
      .field("arsenal", &StartMenu::arsenal)
      .field("inputType", &StartMenu::inputType)
      .field("playerController", &StartMenu::playerController)
      .call("StartButton", &StartMenu::StartButton)
      .call("InterstitialClosed", &StartMenu::InterstitialClosed);
}

void StartMenu::StartButton() {
  arsenal->fireButtonDown = static_cast<FireButtonDown>(fireMode->value());
  arsenal->ChangeSecondaryWeapon(secondaryWeapon->value());
  arsenal->StartGUI();
  if (inputType && playerController) playerController->SetInputType(inputType->value());
  if (TimerManager* timer = TimerManager::instance()) {
    // Without a toggle the timer is switched off, whatever the scene had set; StartGUI then shows
    // or hides the text to match.
    timer->useTimer = timerToggle && timerToggle->isOn();
    timer->StartGUI();
  }
  SceneManager::current().StartScene();
  ads::showInterstitial(*this, "InterstitialClosed");
  ads::hideBanner();
}

void StartMenu::InterstitialClosed() { engine::log::info("Interstitial closed -> Resume Game "); }

}  // namespace shmup
