// The start screen's choices, applied once per press of the start button; the controls
// offered for the device the stage is played on.
#include "game/stage/StartMenu.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/arsenal/Arsenal.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"
#include "game/stage/AdRequests.h"
#include "game/stage/PlayerController.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TimerManager.h"

#include <array>
#include <string_view>

namespace shmup {

namespace {

// Keeps the controls drop-down in step with the device and passes the start screen's choices on to
// the arsenal, the controller and the timer. onStart saves the scene's options, selection and hint
// before offerControls replaces them; onFrame runs offerControls again, so a late sensor answer or
// a key press still changes what is offered or preselected. Controls are compared by InputType
// value, because removing tilt shifts the indices. shownControls_ holds what the screen itself
// selected, and a drop-down that differs from it counts as the player's choice.
struct Controls {
  std::string_view label;
  InputType type;
  std::string_view hint;  // empty: the scene's own (the keyboard's)
};
// Labels must match the drop-down's options letter for letter, since byLabel compares whole
// strings.
constexpr std::array<Controls, 4> kControls{{
    {"Keyboard", InputType::Buttons, ""},
    {"Follow pointer", InputType::MouseAndFollowTheTouch,
     "Move: hold a finger where the ship should fly   Pause: Esc"},
    {"Tilt", InputType::Accelerometer, "Move: tilt the device; as held at START is level"},
    {"Touch pad", InputType::VirtulaButtons,
     "Move: drag the stick   Special: hold the round button"},
}};

const Controls* byLabel(std::string_view label) {
  for (const Controls& c : kControls)
    if (c.label == label) return &c;
  return nullptr;
}

const Controls* byType(int32_t type) {
  for (const Controls& c : kControls)
    if (static_cast<int32_t>(c.type) == type) return &c;
  return nullptr;
}

}  // namespace

void StartMenu::describe(engine::Describe<StartMenu>& d) {
  d.field("fireMode", &StartMenu::fireMode)
      .field("secondaryWeapon", &StartMenu::secondaryWeapon)
      .field("timerToggle", &StartMenu::timerToggle)
      .field("arsenal", &StartMenu::arsenal)
      .field("inputType", &StartMenu::inputType)
      .field("playerController", &StartMenu::playerController)
      .field("hint", &StartMenu::hint)
      .call("StartButton", &StartMenu::StartButton)
      .call("InterstitialClosed", &StartMenu::InterstitialClosed);
}

// The label decides first: when a list in the table's order loses tilt, "Touch pad" moves from
// index 3 to 2 yet keeps its type. An unmatched label gives the index itself, and an index outside
// the list gives -1.
int32_t StartMenu::typeAt(int index) const {
  if (!inputType || index < 0 || index >= static_cast<int>(inputType->options.size())) return -1;
  const Controls* c = byLabel(inputType->options[static_cast<size_t>(index)]);
  return c ? static_cast<int32_t>(c->type) : index;
}

// The reverse of typeAt, found by trying the options in turn, so it works for labelled and
// index-read lists alike; -1 means the type is not on offer now.
int StartMenu::indexOf(int32_t type) const {
  for (int i = 0; inputType && i < static_cast<int>(inputType->options.size()); ++i)
    if (typeAt(i) == type) return i;
  return -1;
}

int32_t StartMenu::ShownControls() const { return inputType ? typeAt(inputType->value()) : -1; }

int32_t StartMenu::preferredControls() const {
  // A kept choice counts only while it is on offer: a stored tilt is passed over until the sensor
  // answers, then wins on a later frame if the player has not chosen.
  int32_t kept = profile::storedInt(GlobalDefines::KEY_SETTING_CONTROLS, -1);
  if (byType(kept) && indexOf(kept) >= 0) return kept;
  const engine::Input& in = engine::Input::current();
  if (in.touchScreen() && !in.keyboardUsed() &&
      indexOf(static_cast<int32_t>(InputType::VirtulaButtons)) >= 0)
    return static_cast<int32_t>(InputType::VirtulaButtons);
  return sceneControls_;
}

void StartMenu::onStart() {
  if (hint) keyboardHint_ = hint->text;
  if (!inputType) return;
  sceneOptions_ = inputType->options;
  sceneControls_ = typeAt(inputType->value());
  offerControls();
}

void StartMenu::onFrame() {
  if (inputType) offerControls();
}

void StartMenu::offerControls() {
  // tilt only where a sensor answers: it may answer late (after the player allowed it)
  bool tilt = engine::Input::current().tiltAnswered();
  if (!offered_ || tilt != tiltOffered_) {
    offered_ = true;
    tiltOffered_ = tilt;
    int32_t shown = ShownControls();
    std::vector<std::string> options;
    for (const std::string& o : sceneOptions_) {
      const Controls* c = byLabel(o);
      if (tilt || !c || c->type != InputType::Accelerometer) options.push_back(o);
    }
    inputType->setOptions(std::move(options));
    int at = indexOf(shown);
    inputType->setValueWithoutNotify(at >= 0 ? at : 0);
    // If the shown type was just removed, the selection fell back to index 0; unless
    // shownControls_ follows it here, the check below would take that for a choice of the
    // player's.
    if (!playerChose_ && shownControls_ >= 0) shownControls_ = ShownControls();
  }
  // a choice of the player's stands; until then the screen shows what suits the device
  if (shownControls_ >= 0 && ShownControls() != shownControls_) playerChose_ = true;
  if (!playerChose_) {
    int at = indexOf(preferredControls());
    if (at >= 0 && at != inputType->value()) inputType->setValueWithoutNotify(at);
    shownControls_ = ShownControls();
  }
  int32_t shown = ShownControls();
  if (hint && shown != hintFor_) {
    hintFor_ = shown;
    const Controls* c = byType(shown);
    // Types with no hint of their own, or outside the table, get the scene text saved in onStart.
    hint->setText(c && !c->hint.empty() ? c->hint : std::string_view(keyboardHint_));
  }
}

void StartMenu::StartButton() {
  arsenal->fireButtonDown = static_cast<FireButtonDown>(fireMode->value());
  arsenal->ChangeSecondaryWeapon(secondaryWeapon->value());
  arsenal->StartGUI();
  if (inputType && playerController) {
    int32_t type = ShownControls();
    playerController->SetInputType(type);
    // the controls are kept for the next start, on this device
    if (byType(type)) engine::SaveStore::shared().setInt(GlobalDefines::KEY_SETTING_CONTROLS, type);
  }
  if (TimerManager* timer = TimerManager::in(world())) {
    // Set before StartGUI, which shows or hides the text by this flag; without a toggle the timer
    // is off.
    timer->useTimer = timerToggle && timerToggle->isOn();
    timer->StartGUI();
  }
  SceneManager::of(world()).StartScene();
  // StartScene has already been called and nothing here waits for the ad: its callback only writes
  // a log line.
  ads::showInterstitial(*this, &StartMenu::InterstitialClosed);
  ads::hideBanner();
}

void StartMenu::InterstitialClosed() { engine::log::info("Interstitial closed -> Resume Game "); }

}  // namespace shmup
