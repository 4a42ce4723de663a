// The player controller: fire flags in each mode, the pause rules, input off, the tilt, and
// the accelerometer's calibration; and the on-screen fire area.
#include "../StageFixture.h"
#include "tests/support/Feed.h"

#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/time/Time.h"
#include "engine/ui/PointerEvent.h"
#include "game/arsenal/Arsenal.h"
#include "game/stage/PlayerController.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TouchFire.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace shmup;

namespace {

/// Hands the events queued by the test to the input at the start of the next frame, as a
/// real backend does, so "down" edges are seen by that frame.
using testsupport::Feed;

engine::InputEvent buttonEvent(engine::VirtualButton b, bool down) {
  return engine::InputEvent::virtualButton(b, down);
}

engine::InputEvent axisEvent(engine::InputAxis a, float v) {
  return engine::InputEvent::axisValue(a, v);
}

// Not valid JSON until the Ship constructor replaces the three %...% marks: %NOTOUCH% stands
// without quotes because it becomes a bare true or false. The motion tests rely on the speed of 5,
// the tilt of 2 and the avatar's own 10 degree pitch, so a change here changes their expected
// numbers.
const char* kShip = R"({ "objects": [
  { "name": "Camera", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
    "components": [ { "type": "Camera", "main": true } ] },
  { "name": "Screens", "children": [ { "name": "Start" }, { "name": "Game" }, { "name": "Pause" },
                                     { "name": "Win" }, { "name": "Over" } ] },
  { "name": "Manager", "components": [ { "type": "SceneManager", "playerTransform": "Ship",
      "startScreen": "Screens/Start", "gameScreen": "Screens/Game", "pauseScreen": "Screens/Pause",
      "winScreen": "Screens/Win", "gameOverScreen": "Screens/Over", "initialSceneStatus": "Playing" } ] },
  { "name": "Ship", "components": [
      { "type": "Body", "useGravity": false },
      { "type": "Arsenal", "fireButtonDown": "%FIRE%" },
      { "type": "PlayerController", "inputType": "%MODE%", "pauseWhenNoTouch": %NOTOUCH%, "speed": 5,
        "avatar": "Ship/Avatar", "tilt": 2, "touchFire": "FireArea" } ],
    "children": [ { "name": "Avatar", "rotation": [10, 0, 0] } ] },
  { "name": "FireArea", "components": [ { "type": "TouchFire" } ] } ] })";

/// One ship in a world of its own, so a table can build one per row.
struct Ship {
  // Builds the scene from the text, with the input backend in place before the first step. That
  // step runs without events, so a test gets its ship one frame after the start.
  explicit Ship(const std::string& mode, const std::string& fire = "autofire",
                bool pauseWhenNoTouch = false) {
    stagetest::StageFixture::registerTypes();
    std::string s = kShip;
    // Replaces the first match alone, so each mark may stand in the scene text once. A key that is
    // not found makes std::string::replace throw std::out_of_range.
    auto put = [&](const std::string& key, const std::string& v) {
      s.replace(s.find(key), key.size(), v);
    };
    put("%MODE%", mode);
    put("%FIRE%", fire);
    put("%NOTOUCH%", pauseWhenNoTouch ? "true" : "false");
    auto backend = std::make_unique<Feed>();
    // The plain pointer has to be taken before the move, which leaves the unique_ptr empty. The
    // input system owns the feed from then on.
    feed = backend.get();
    world.system<engine::Input>().setBackend(std::move(backend));
    engine::buildObjects(world, engine::Json::parse(s), "ship.json");
    world.step(kDt);
    // The paths and component types looked up from here on must match the scene text; the pointers
    // are borrowed from the world and must not outlive this ship.
    controller = find("Ship")->getComponent<PlayerController>();
    arsenal = find("Ship")->getComponent<Arsenal>();
    manager = find("Manager")->getComponent<SceneManager>();
    touchFire = find("FireArea")->getComponent<TouchFire>();
  }
  engine::SceneObject* find(const std::string& path) { return engine::findByPath(world, path); }
  // The list replaces what the feed held rather than adding to it, so events meant for the same
  // frame go in one call. Without an argument the world steps with no new input.
  void frame(std::vector<engine::InputEvent> events = {}) {
    feed->next = std::move(events);
    world.step(kDt);
  }
  static constexpr float kDt = 1.f / 60.f;
  engine::World world;
  Feed* feed = nullptr;
  PlayerController* controller = nullptr;
  Arsenal* arsenal = nullptr;
  SceneManager* manager = nullptr;
  TouchFire* touchFire = nullptr;
};

// q and -q are the same rotation, hence the abs. For unit quaternions the dot is the cosine of
// half the angle between them, so the limit passes about half a degree; 10 degrees apart gives cos
// 5 = 0.996 and fails.
bool sameRotation(engine::quat a, engine::quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

TEST(PlayerControllerFire, OnlyOneFlagSurvivesAndSecondaryWinsOnlyFromItsButton) {
  using engine::VirtualButton;
  struct Row {
    bool fire1, fire2, area;
    bool main, secondary;
  };
  // The rows spell out an order: Fire2 gives secondary whatever else is held, else Fire1 gives
  // main, else the area gives secondary. With Fire1 and the area together, main wins; add Fire2
  // and it is secondary again.
  for (Row r : {Row{false, false, false, false, false}, Row{true, false, false, true, false},
                Row{false, true, false, false, true}, Row{true, true, false, false, true},
                Row{true, false, true, true, false}, Row{false, false, true, false, true},
                Row{false, true, true, false, true}}) {
    // A new ship for each row, so no flag or held button carries over from the row before.
    Ship ship("VirtulaButtons");
    ship.touchFire->canFire = r.area;
    ship.frame(
        {buttonEvent(VirtualButton::Fire1, r.fire1), buttonEvent(VirtualButton::Fire2, r.fire2)});
    SCOPED_TRACE(::testing::Message()
                 << "Fire1 " << r.fire1 << ", Fire2 " << r.fire2 << ", area " << r.area);
    EXPECT_EQ(ship.controller->pressFire, r.main);
    EXPECT_EQ(ship.controller->pressSecondaryFire, r.secondary);
    // autofire: the arsenal gets both flags as they are
    EXPECT_EQ(ship.arsenal->pressFire, r.main);
    EXPECT_EQ(ship.arsenal->pressSecondaryFire, r.secondary);
  }
}

TEST(PlayerControllerFire, OutsideTheTouchPadModeTheFlagsStayFalseAndOverwriteTheArsenal) {
  for (const char* mode : {"Buttons", "MouseAndFollowTheTouch", "Accelerometer"}) {
    Ship ship(mode);
    ship.touchFire->canFire = true;
    // Both arsenal flags start as true, so finding them false after the frame proves that the
    // controller wrote them and did not just leave them alone.
    ship.arsenal->pressFire = true;  // as a UI control calling PressFire would leave it
    ship.arsenal->pressSecondaryFire = true;
    ship.frame({buttonEvent(engine::VirtualButton::Fire1, true),
                buttonEvent(engine::VirtualButton::Fire2, true)});
    EXPECT_FALSE(ship.controller->pressFire) << mode;
    EXPECT_FALSE(ship.arsenal->pressFire) << mode;
    EXPECT_FALSE(ship.arsenal->pressSecondaryFire) << mode;
  }
}

TEST(PlayerControllerFire, WithFireButtonsInEveryModeTheButtonsFireOutsideTheTouchPadToo) {
  struct Row {
    bool fire1, fire2, main, secondary;
  };
  const Row rows[] = {{true, false, true, false},
                      {false, true, false, true},
                      {true, true, false, true},  // secondary wins, as on the touch pad
                      {false, false, false, false}};
  for (const char* mode : {"Buttons", "MouseAndFollowTheTouch", "Accelerometer"}) {
    // One ship serves all four rows of a mode, so a flag left over from the row before would show.
    // Each row therefore sends the state of both buttons, released ones too.
    Ship ship(mode);
    ship.controller->fireButtonsInEveryMode = true;
    ship.touchFire->canFire = true;  // the on-screen area stays the touch pad's own
    // In the last row both buttons are up while canFire is still true. Both flags must drop,
    // whereas the touch pad mode would give secondary fire there.
    for (const Row& r : rows) {
      ship.frame({buttonEvent(engine::VirtualButton::Fire1, r.fire1),
                  buttonEvent(engine::VirtualButton::Fire2, r.fire2)});
      SCOPED_TRACE(testing::Message() << mode << ": Fire1 " << r.fire1 << ", Fire2 " << r.fire2);
      EXPECT_EQ(ship.arsenal->pressFire, r.main);
      EXPECT_EQ(ship.arsenal->pressSecondaryFire, r.secondary);
    }
  }
}

TEST(PlayerControllerModes, SetInputTypeSwitchesTheModeAndTheTouchPadWithIt) {
  Ship ship("Buttons");
  engine::SceneObject& pad = ship.world.create("Pad");
  // The scene text names no touch pad, so the test hands over an object of its own, whose active
  // flag then shows what SetInputType did.
  ship.controller->touchPad = &pad;
  struct Row {
    int32_t type;
    InputType mode;
    bool padShown;
  };
  // The order matters: 7 and -1 come right after 2, so the mode they must leave in place is
  // Accelerometer, with the pad still hidden.
  const Row rows[] = {{3, InputType::VirtulaButtons, true},
                      {1, InputType::MouseAndFollowTheTouch, false},
                      {2, InputType::Accelerometer, false},
                      {7, InputType::Accelerometer, false},  // no such mode: kept
                      {-1, InputType::Accelerometer, false},
                      {0, InputType::Buttons, false}};
  // Has to exist before the calls it listens to. The two warnings expected below are one each for
  // the types 7 and -1.
  engine::log::Capture log;
  for (const Row& r : rows) {
    ship.controller->SetInputType(r.type);
    EXPECT_EQ(ship.controller->inputType, r.mode) << r.type;
    EXPECT_EQ(pad.activeSelf(), r.padShown) << r.type;
  }
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 2);
  // the tilt is calibrated from the pose of the moment it is chosen
  engine::InputEvent tilt;
  tilt.kind = engine::InputEventKind::Acceleration;
  tilt.vec = engine::vec3(0, -0.6f, -0.8f);
  // The reading must reach the input through a frame before SetInputType(2) is called, since the
  // calibration uses the pose known at that moment.
  ship.frame({tilt});
  ship.controller->SetInputType(2);
  engine::vec3 fixed = ship.controller->FixAcceleration(tilt.vec);
  EXPECT_NEAR(fixed.x, 0, 1e-4f);
  EXPECT_NEAR(fixed.y, 0, 1e-4f);
}

// With fireForever the main flag set by hand outlasts a frame in which Fire1 is up, while the
// secondary flag is still passed on. InputOnOff(false) clears the secondary one at once, with no
// frame in between.
TEST(PlayerControllerFire, FireForeverLeavesTheArsenalsMainFlagAlone) {
  Ship ship("VirtulaButtons", "fireForever");
  ship.arsenal->pressFire = true;
  ship.frame({buttonEvent(engine::VirtualButton::Fire2, true)});
  EXPECT_TRUE(ship.arsenal->pressFire);
  EXPECT_TRUE(ship.arsenal->pressSecondaryFire);
  ship.controller->InputOnOff(false);
  EXPECT_TRUE(ship.arsenal->pressFire);
  EXPECT_FALSE(ship.arsenal->pressSecondaryFire);
}

TEST(PlayerControllerPause, EscapeAndTouchesFollowTheRulesOfEachStatus) {
  using engine::Key;
  using engine::TouchPhase;
  struct Row {
    SceneStatus before;
    bool escape, pauseWhenNoTouch, touching;
    SceneStatus after;
  };
  // Escape switches between Playing and Paused and does nothing in the other two statuses. With
  // pauseWhenNoTouch, lifting the finger pauses a running stage and a held finger resumes a paused
  // one; waiting and ended stages stay as they are.
  const Row rows[] = {
      {SceneStatus::Playing, true, false, false, SceneStatus::Paused},
      {SceneStatus::Paused, true, false, false, SceneStatus::Playing},
      {SceneStatus::WaitingStart, true, false, false, SceneStatus::WaitingStart},
      {SceneStatus::sceneEnd, true, false, false, SceneStatus::sceneEnd},
      {SceneStatus::Playing, false, true, false, SceneStatus::Paused},
      {SceneStatus::Paused, false, true, true, SceneStatus::Playing},
      {SceneStatus::Playing, false, true, true, SceneStatus::Playing},
      {SceneStatus::WaitingStart, false, true, false, SceneStatus::WaitingStart},
      {SceneStatus::sceneEnd, false, true, false, SceneStatus::sceneEnd},
  };
  for (const Row& r : rows) {
    Ship ship("Buttons", "autofire", r.pauseWhenNoTouch);
    // a touch held from the start, so that only the row's own change matters
    ship.frame({engine::InputEvent::touch(1, TouchPhase::Began, 10, 10)});
    // The status is set after the touch has gone down, because the constructor's step ran without
    // a finger and may already have paused a ship with pauseWhenNoTouch. Paused is entered through
    // Pause rather than by assigning the status alone.
    if (r.before == SceneStatus::Paused)
      ship.manager->Pause(true);
    else
      ship.manager->currentSceneStatus = r.before;
    std::vector<engine::InputEvent> events;
    if (r.escape) events.push_back(engine::InputEvent::keyEvent(Key::Escape, true));
    // The id must be that of the touch begun above, so that this lifts the same finger. A row that
    // keeps touching needs no event.
    if (!r.touching) events.push_back(engine::InputEvent::touch(1, TouchPhase::Ended, 10, 10));
    ship.frame(std::move(events));
    SCOPED_TRACE(::testing::Message()
                 << "from " << static_cast<int>(r.before) << ", escape " << r.escape
                 << ", pause when no touch " << r.pauseWhenNoTouch << ", touching " << r.touching);
    EXPECT_EQ(ship.manager->currentSceneStatus, r.after);
    // Time stands still in Paused alone: the waiting and ended statuses expect a scale of 1 as
    // well.
    EXPECT_EQ(engine::Time::timeScale(), r.after == SceneStatus::Paused ? 0.f : 1.f);
  }
}

TEST(PlayerControllerPause, LosingTheWindowsFocusPausesButNeverResumes) {
  const std::pair<SceneStatus, SceneStatus> rows[] = {
      {SceneStatus::Playing, SceneStatus::Paused},
      {SceneStatus::Paused, SceneStatus::Paused},
      {SceneStatus::WaitingStart, SceneStatus::WaitingStart},
      {SceneStatus::sceneEnd, SceneStatus::sceneEnd},
  };
  // Each row checks the same status twice, after losing the focus and after getting it back.
  // Playing turns to Paused on the loss and must still be Paused on the return.
  for (auto [before, after] : rows) {
    SCOPED_TRACE(static_cast<int>(before));
    Ship ship("Buttons");
    if (before == SceneStatus::Paused)
      ship.manager->Pause(true);
    else
      ship.manager->currentSceneStatus = before;
    ship.frame({engine::InputEvent::focus(false)});
    EXPECT_EQ(ship.manager->currentSceneStatus, after);
    ship.frame({engine::InputEvent::focus(true)});
    EXPECT_EQ(ship.manager->currentSceneStatus, after);
  }
}

TEST(PlayerControllerMotion, InputOffHoldsTheShipAndStraightensTheModel) {
  Ship ship("Buttons");
  ship.frame({axisEvent(engine::InputAxis::Horizontal, 1)});
  // The axis is sent once and stays at 1 through these frames without events, so the velocity
  // settles at 1 x 5. The roll below is then 5 x 2 = 10 degrees, negative for a move to the right.
  for (int i = 0; i < 10; ++i) ship.frame();
  engine::Body& body = *ship.find("Ship")->getComponent<engine::Body>();
  EXPECT_NEAR(body.velocity.x, 5, 1e-4);
  // a roll of speed x tilt degrees against the sideways motion
  engine::Node& avatar = ship.find("Ship/Avatar")->node();
  EXPECT_TRUE(sameRotation(avatar.localRotation(), engine::eulerToQuat({0, 0, -10})));

  // back to the model's pose before the first frame
  ship.controller->InputOnOff(false);
  // Checked before another frame runs, so InputOnOff itself has to restore the pose.
  EXPECT_TRUE(sameRotation(avatar.localRotation(), engine::eulerToQuat({10, 0, 0})));
  // The axis has not been released, and the push adds a second cause to move. Input off must
  // cancel both, down to a velocity of exactly zero.
  body.addImpulse({3, 0, 3});
  for (int i = 0; i < 10; ++i) ship.frame();
  EXPECT_EQ(body.velocity, engine::vec3(0));
  const engine::vec3 held = ship.find("Ship")->node().position();
  ship.frame();
  EXPECT_EQ(ship.find("Ship")->node().position(), held);
}

TEST(PlayerControllerMotion, CalibrationMakesTheHeldPoseNeutral) {
  // The third pose is not of unit length: the root of 0.09 + 0.25 + 0.36 is about 0.837, so its z
  // must come out near -0.837. The last one points opposite to the neutral direction, a half turn
  // for which no single axis is given.
  for (engine::vec3 pose : {engine::vec3(0, 0, -1), engine::vec3(0, -0.6f, -0.8f),
                            engine::vec3(0.3f, -0.5f, -0.6f), engine::vec3(0, 0, 1)}) {
    Ship ship("Accelerometer");
    engine::InputEvent e;
    e.kind = engine::InputEventKind::Acceleration;
    e.vec = pose;
    ship.frame({e});
    ship.controller->CalibrateAccelerometer();
    const engine::vec3 fixed = ship.controller->FixAcceleration(pose);
    SCOPED_TRACE(::testing::Message() << pose.x << " " << pose.y << " " << pose.z);
    EXPECT_NEAR(fixed.x, 0, 1e-4);
    EXPECT_NEAR(fixed.y, 0, 1e-4);
    // Calibration turns the reading without scaling it: the whole length ends up on negative z.
    EXPECT_NEAR(fixed.z, -glm::length(pose), 1e-4);
  }
}

TEST(TouchFireArea, TheFirstFingerHoldsItUntilThatFingerLifts) {
  stagetest::StageFixture::registerTypes();
  engine::World world;
  engine::buildObjects(
      world,
      engine::Json::parse(
          R"({"objects": [{"name": "Area", "components": [{"type": "TouchFire"}]}]})"),
      "area.json");
  TouchFire& area = *engine::findByPath(world, "Area")->getComponent<TouchFire>();
  // Sets the pointer id and leaves the rest of the event at its defaults; the handlers are called
  // directly, without input or a world step.
  auto finger = [](int id) {
    engine::PointerEvent e;
    e.pointerId = id;
    return e;
  };
  EXPECT_FALSE(area.touched);
  area.onPointerDown(finger(3));
  EXPECT_TRUE(area.CanFire());
  area.onPointerDown(finger(5));  // a second finger while the first holds
  EXPECT_EQ(area.pointerID, 3);
  // Finger 5 was turned away while 3 held the area, so its lift must not end the fire. Once 3 has
  // lifted, a new press by 5 takes the area.
  area.onPointerUp(finger(5));
  EXPECT_TRUE(area.CanFire());
  EXPECT_TRUE(area.touched);
  area.onPointerUp(finger(3));
  EXPECT_FALSE(area.CanFire());
  EXPECT_FALSE(area.touched);
  area.onPointerDown(finger(5));
  EXPECT_EQ(area.pointerID, 5);
  EXPECT_TRUE(area.CanFire());
}

}  // namespace
