// Input to ship motion and fire flags, the tilt of the ship's model, and the pause rules.
#include "game/stage/PlayerController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/arsenal/Arsenal.h"
#include "game/stage/PlayerShip.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TouchFire.h"

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace shmup {

// Writing "inputOn" here flips the stage's switch directly and does not go through InputOnOff, so
// the fire flags, the arsenal and the model's pose stay as they were.
void PlayerController::describe(engine::Describe<PlayerController>& d) {
  d.field("scrollingParent", &PlayerController::scrollingParent)
      .field("inputType", &PlayerController::inputType)
      .field("pauseWhenNoTouch", &PlayerController::pauseWhenNoTouch)
      .field("speed", &PlayerController::speed)
      .field("avatar", &PlayerController::avatar)
      .field("tilt", &PlayerController::tilt)
      .field("pressFire", &PlayerController::pressFire)
      // the button names are fixed: shown in the dump, never set from content
      .property(
          "Fire1", [](PlayerController&) { return PlayerController::Fire1; },
          [](PlayerController&, const std::string&) {})
      .field("pressSecondaryFire", &PlayerController::pressSecondaryFire)
      .property(
          "Fire2", [](PlayerController&) { return PlayerController::Fire2; },
          [](PlayerController&, const std::string&) {})
      .field("fireButtonsInEveryMode", &PlayerController::fireButtonsInEveryMode)
      .field("arsenal", &PlayerController::arsenal)
      .field("touchPad", &PlayerController::touchPad)
      .field("touchFire", &PlayerController::touchFire)
      .field("rb", &PlayerController::rb)
      .field("calibrationQuaternion", &PlayerController::calibrationQuaternion)
      .field("startQuaternion", &PlayerController::startQuaternion)
      .property(
          "inputOn", [](PlayerController& c) { return c.inputOn(); },
          [](PlayerController& c, bool on) { play::Stage::of(c.world()).setInputOn(on); })
      .call("InputOnOff", &PlayerController::InputOnOff)
      .call("SetInputType", &PlayerController::SetInputType)
      .call("CalibrateAccelerometer", &PlayerController::CalibrateAccelerometer)
      .call("CheckPause", &PlayerController::CheckPause);
}

// The order matters: the closing InputOnOff(false) passes the fire flags to arsenal and puts
// startQuaternion back on the model, so both must be set before it runs.
void PlayerController::onStart() {
  rb = getComponent<engine::Body>();
  arsenal = getComponent<Arsenal>();
  pressFire = false;
  pressSecondaryFire = false;
  play::Stage::of(world()).setInputOn(true);
  // The model's rest pose is taken before any physics step tilts it; InputOnOff(false) returns the
  // model to it.
  if (avatar) startQuaternion = avatar->localRotation();
  if (inputType == InputType::Accelerometer) CalibrateAccelerometer();
  if (touchPad) touchPad->setActive(inputType == InputType::VirtulaButtons);
  // The ship may have started first and begun its flight in: input stays off until the
  // flight ends, whichever of the two starts first.
  if (PlayerShip* ship = getComponent<PlayerShip>(); ship && ship->respawnAnimationOn)
    InputOnOff(false);
}

// The range is tested on the raw number, before the cast: a value outside the enum would match no
// case in onPhysicsStep, and h and v would stay 0.
void PlayerController::SetInputType(int32_t type) {
  if (type < 0 || type > static_cast<int32_t>(InputType::VirtulaButtons)) {
    engine::log::warning("input mode {} is none of the four; the controls stay as they are", type);
    return;
  }
  inputType = static_cast<InputType>(type);
  if (inputType == InputType::Accelerometer) CalibrateAccelerometer();
  if (touchPad) touchPad->setActive(inputType == InputType::VirtulaButtons);
  // a stick left held from another mode must not steer the new one
  engine::Input::current().touchPad().reset();
}

void PlayerController::CalibrateAccelerometer() {
  engine::vec3 a = engine::Input::current().acceleration();
  // with no reading at all there is no pose to calibrate against
  if (glm::length(a) < 1e-6f) {
    // The identity rotation makes FixAcceleration hand back the reading unchanged.
    calibrationQuaternion = engine::quat(1, 0, 0, 0);
    return;
  }
  // The rotation runs from "flat" (0, 0, -1) to the present reading, and its inverse is kept, so
  // the present pose counts as level. A device held at (0, -0.7, -0.7) then reads about (0, 0,
  // -0.99): x and y are 0 and the ship stands still. The reading is normalized because
  // glm::rotation expects unit vectors.
  engine::quat q = glm::rotation(engine::vec3(0, 0, -1), glm::normalize(a));
  calibrationQuaternion = glm::inverse(q);
}

engine::vec3 PlayerController::FixAcceleration(engine::vec3 acceleration) const {
  return calibrationQuaternion * acceleration;
}

void PlayerController::CheckPause() {
  SceneManager& manager = SceneManager::of(world());
  // Pause(false) sets the status to Playing, so without this return escape on an end screen would
  // set a finished run going again.
  if (manager.currentSceneStatus == SceneStatus::sceneEnd) return;
  engine::Input& in = engine::Input::current();
  // One key does both: Playing gives Pause(true), Paused gives Pause(false).
  if (in.getKeyDown(engine::Key::Escape))
    manager.Pause(manager.currentSceneStatus == SceneStatus::Playing);
  // a player who switched to another window is not playing: pause as escape would
  if (in.focusLost() && manager.currentSceneStatus == SceneStatus::Playing) manager.Pause(true);
  if (pauseWhenNoTouch) {
    // a finger lifted this frame is still reported, ended; it no longer holds the stage
    int touching = 0;
    for (const engine::Touch& t : in.touches())
      if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
        ++touching;
    // The status tests make each call happen on a change only, not on every frame that the fingers
    // stay up or down.
    if (touching == 0 && manager.currentSceneStatus == SceneStatus::Playing)
      manager.Pause(true);
    else if (touching > 0 && manager.currentSceneStatus == SceneStatus::Paused)
      manager.Pause(false);
  }
}

void PlayerController::onFrame() {
  // Before the start, escape would reach Pause(false) and set Playing without StartScene, leaving
  // the screens and the timer unprepared.
  if (play::Stage::of(world()).status() == SceneStatus::WaitingStart) return;
  // Runs ahead of the input test, so the stage can still be paused while input is off, as during
  // the respawn flight. The status is read again below because this call may have changed it.
  CheckPause();
  if (play::Stage::of(world()).status() == SceneStatus::Paused || !inputOn()) return;
  engine::Input& in = engine::Input::current();
  const bool virtualButtons = inputType == InputType::VirtulaButtons;
  if (virtualButtons || fireButtonsInEveryMode) {
    pressFire = in.getButton(Fire1);
    pressSecondaryFire = in.getButton(Fire2);
  }
  // At most one flag leaves this block true. Fire1 and Fire2 held together leave only the
  // secondary; Fire1 held while touchFire allows a shot leaves only the main fire, since the next
  // test clears the secondary again.
  if (pressSecondaryFire)
    pressFire = false;
  else if (virtualButtons)
    pressSecondaryFire = touchFire && touchFire->CanFire();
  if (pressFire) pressSecondaryFire = false;
  if (arsenal) {
    arsenal->PressFire(pressFire);
    arsenal->PressSecondaryFire(pressSecondaryFire);
  }
}

void PlayerController::onPhysicsStep() {
  const SceneStatus status = play::Stage::of(world()).status();
  // The body would otherwise keep the velocity of the last step and drift on while input is off.
  if (!inputOn() || status == SceneStatus::WaitingStart || status == SceneStatus::Paused) {
    rb->velocity = engine::vec3(0);
    rb->angularVelocity = engine::vec3(0);
    return;
  }
  engine::Input& in = engine::Input::current();
  float h = 0, v = 0;
  switch (inputType) {
    case InputType::Buttons:
      h = in.getAxis("Horizontal");
      v = in.getAxis("Vertical");
      break;
    case InputType::MouseAndFollowTheTouch: {
      // Scaled to 0..1 to compare with the ship's viewport position; max(1, ...) keeps a screen
      // size of 0 from dividing by zero.
      const float mx = in.pointerPosition().x / static_cast<float>(std::max(1, in.screenWidth()));
      const float my = in.pointerPosition().y / static_cast<float>(std::max(1, in.screenHeight()));
      engine::Camera* camera = engine::Camera::mainCamera();
      if (!camera) throw engine::MissingReference("no main camera to follow the pointer with");
      const engine::vec3 p = camera->worldToViewportPoint(node().position());
      // Full speed or nothing, with a dead zone of 0.025 either side: ship at 0.50 and pointer at
      // 0.52 gives 0, pointer at 0.60 gives 1. Without the zone the ship would shake around the
      // pointer.
      auto step = [](float ship, float pointer) {
        if (ship < pointer - 0.025f) return 1.f;
        if (pointer + 0.025f < ship) return -1.f;
        return 0.f;
      };
      // Eases the pointer mode in while the clock is below 1: at 0.25 the ship gets a quarter of
      // its speed.
      const float ramp = std::min(1.f, static_cast<float>(engine::Time::time()));
      h = step(p.x, mx) * ramp;
      v = step(p.y, my) * ramp;
      engine::log::info("{},{}", h, v);
      break;
    }
    case InputType::Accelerometer: {
      engine::vec3 a = FixAcceleration(in.acceleration());
      h = a.x;
      v = a.y;
      break;
    }
    case InputType::VirtulaButtons: {
      engine::vec2 d = in.touchPad().direction();
      h = d.x;
      v = d.y;
      break;
    }
  }
  // The stick moves the ship along its own axes, so the directions turn with the node. The sum is
  // not normalized: h = v = 1 gives about 1.41 times speed.
  const engine::vec3 velocity = (node().forward() * v + node().right() * h) * speed;
  rb->velocity = velocity;

  if (avatar) {
    // Back in the ship's own frame, x is the sideways speed whatever the heading; 10 to the right
    // with a tilt of 2 rolls the model by -20.
    const float lx = node().inverseTransformDirection(velocity).x;
    const float yaw = scrollingParent ? scrollingParent->rotation().y : 0.f;
    avatar->setLocalEulerAngles({0, yaw, -lx * tilt});
  }
}

bool PlayerController::inputOn() const { return play::Stage::of(world()).inputOn(); }

// Switching on only sets the switch; the next onFrame fills the flags. Switching off must also
// release the triggers here, because onFrame then returns before it reaches the arsenal, which
// would be left with the last values passed.
void PlayerController::InputOnOff(bool _inputOn) {
  play::Stage::of(world()).setInputOn(_inputOn);
  if (_inputOn) return;
  pressFire = false;
  pressSecondaryFire = false;
  if (arsenal) {
    arsenal->PressFire(false);
    arsenal->PressSecondaryFire(false);
  }
  // onPhysicsStep returns before its tilt code while input is off, so the model would stay banked
  // without this.
  if (avatar) avatar->setLocalRotation(startQuaternion);
}

}  // namespace shmup
