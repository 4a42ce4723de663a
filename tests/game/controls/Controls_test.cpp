// The camera and touch controls: the look's limits, the orbit held by the button, the drift's
// bound and sense, the pinches' finger counts, the lift's and the turn's two readings, and one
// step per button press.
#include "../StageFixture.h"
#include "tests/support/Feed.h"

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/ui/UIEvent.h"
#include "game/controls/CameraScroll.h"
#include "game/controls/MouseLook2.h"
#include "game/controls/MouseOrbitController.h"
#include "game/controls/StepButtons.h"
#include "game/controls/TouchGestures.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace shmup;
using engine::InputEvent;
using engine::TouchPhase;
using engine::vec2;
using engine::vec3;

namespace {

/// Hands the events queued by the test to the input at the start of the next frame.
using testsupport::Feed;

InputEvent axis(engine::InputAxis a, float v) { return InputEvent::axisValue(a, v); }

struct ControlsWorld : stagetest::StageWorld {
  Feed* feed = nullptr;
  explicit ControlsWorld(const std::string& objects) {
    auto f = std::make_unique<Feed>();
    feed = f.get();
    world.system<engine::Input>().setBackend(std::move(f));
    load("{\"objects\": [" + objects + "]}");
  }
  void send(InputEvent e) { feed->next.push_back(std::move(e)); }
  engine::Node& node(const std::string& path) { return find(path).node(); }
};

bool near(vec3 a, vec3 b, float eps = 1e-4f) { return glm::length(a - b) <= eps; }

float angleBetween(engine::quat a, engine::quat b) {
  float d = std::abs(glm::dot(a, b));
  return glm::degrees(2.f * std::acos(std::min(d, 1.f)));
}

TEST(MouseLook2, TheAnglesStopExactlyAtTheirLimits) {
  struct Row {
    const char* axes;
    float mouseX, mouseY;
    int frames;
    float rotationX, rotationY;
  } rows[] = {
      {"MouseXAndY", 0, 1, 3, 0, 45},     // 15 a frame, still inside
      {"MouseXAndY", 0, 1, 4, 0, 60},     // reaches the limit exactly
      {"MouseXAndY", 0, 1, 40, 0, 60},    // and goes no further
      {"MouseXAndY", 0, -1, 40, 0, -60},  // nor below
      {"MouseXAndY", 2, 0, 5, 150, 0},    // the horizontal limit is a full turn
      {"MouseX", 1, 1, 24, 360, 0},       // one axis only: the other is never read
      {"MouseX", 1, 1, 25, 15, 0},        // past a full turn it winds back by one
      {"MouseY", 1, 1, 40, 0, 60},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.axes) + " frames " + std::to_string(r.frames));
    ControlsWorld w(std::string(R"({ "name": "Head", "rotation": [0, 90, 0], "components": [
        { "type": "MouseLook2", "axes": ")") +
                    r.axes + R"(" } ] })");
    engine::quat original = w.node("Head").localRotation();
    w.send(axis(engine::InputAxis::MouseX, r.mouseX));
    w.send(axis(engine::InputAxis::MouseY, r.mouseY));
    w.frames(r.frames);
    auto& look = w.component<MouseLook2>("Head");
    EXPECT_FLOAT_EQ(look.rotationX, r.rotationX);
    EXPECT_FLOAT_EQ(look.rotationY, r.rotationY);
    // the start-up rotation, then the turn about up, then the one about the left axis
    engine::quat expect = original * engine::angleAxis(r.rotationX, engine::kUp) *
                          engine::angleAxis(r.rotationY, vec3(-1, 0, 0));
    EXPECT_LT(angleBetween(w.node("Head").localRotation(), expect), 0.01f);
  }
}

TEST(MouseLook2, APhysicsBodyNoLongerTurnsTheHead) {
  ControlsWorld w(R"({ "name": "Head", "components": [ { "type": "Body", "useGravity": false },
                                                       { "type": "MouseLook2" } ] })");
  w.frames(1);
  EXPECT_TRUE(w.component<engine::Body>("Head").freezeRotation);
}

const char* kOrbit = R"({ "name": "Target", "position": [1, 2, 3] },
  { "name": "Camera", "position": [0, 5, -5], "rotation": [30, 0, 0], "components": [
    { "type": "MouseOrbitController", "Target": "Target" } ] })";

TEST(MouseOrbitController, TheButtonUpLeavesTheCameraWhereItIsThoughTheTargetMoves) {
  ControlsWorld w(kOrbit);
  w.send(axis(engine::InputAxis::MouseX, 3));
  w.send(axis(engine::InputAxis::MouseScrollWheel, 1));
  w.frames(2);
  for (vec3 target : {vec3(4, 0, 0), vec3(-2, 7, 1)}) {
    w.node("Target").setPosition(target);
    w.frames(3);
    EXPECT_TRUE(near(w.node("Camera").position(), vec3(0, 5, -5)));
    EXPECT_TRUE(near(w.node("Camera").eulerAngles(), vec3(30, 0, 0), 1e-3f));
  }
  EXPECT_FLOAT_EQ(w.component<MouseOrbitController>("Camera").Distance, 5);
}

TEST(MouseOrbitController, WhileHeldItOrbitsClampsTheElevationAndZooms) {
  struct Row {
    float mouseX, mouseY, wheel;
    bool limit;
    float x, y, distance;  // after one frame
  } rows[] = {
      {0, 0, 0, false, 0, 30, 5},       {1, 0, 0, false, 12, 30, 5},  // 1 x 120 x 5 x 0.02
      {0, 2, 0, false, 0, 25.2f, 5},                                  // 30 - 2 x 120 x 0.02
      {0, -40, 0, false, 0, 80, 5},                                   // held at YMaxLimit
      {0, 40, 0, false, 0, 20, 5},                                    // held at YMinLimit
      {0, 0, 0.5f, false, 0, 30, 2.5f},  // the wheel forward comes closer
      {0, 0, 0.9f, false, 0, 30, 0.5f},  // the limits carried but not applied
      {0, 0, 0.95f, true, 0, 30, 0.5f},  // applied when asked for
      {0, 0, -3, true, 0, 30, 15},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.mouseX << " " << r.mouseY << " " << r.wheel);
    ControlsWorld w(kOrbit);
    w.component<MouseOrbitController>("Camera").limitDistance = r.limit;
    w.send(InputEvent::pointerButton(0, true));
    w.send(axis(engine::InputAxis::MouseX, r.mouseX));
    w.send(axis(engine::InputAxis::MouseY, r.mouseY));
    w.send(axis(engine::InputAxis::MouseScrollWheel, r.wheel));
    w.frames(1);
    auto& orbit = w.component<MouseOrbitController>("Camera");
    EXPECT_NEAR(orbit._x, r.x, 1e-3f);
    EXPECT_NEAR(orbit._y, r.y, 1e-3f);
    EXPECT_NEAR(orbit.Distance, r.distance, 1e-4f);
    engine::quat q = engine::eulerToQuat({r.y, r.x, 0});
    EXPECT_TRUE(near(w.node("Camera").position(), vec3(1, 2, 3) + q * vec3(0, 0, -r.distance)));
    EXPECT_LT(angleBetween(w.node("Camera").rotation(), q), 0.01f);
  }
}

TEST(CameraScroll, TheDriftStaysWithinATenthAndFollowsOrOpposesThePointer) {
  struct Row {
    bool reverse;
    float mouseX, mouseY;
    int frames;
  } rows[] = {
      {false, 1, 0, 5}, {false, 30, 0, 200}, {false, 30, -30, 200},
      {true, 1, 0, 5},  {true, 30, 20, 200}, {false, -500, 500, 600},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.reverse << " " << r.mouseX << " " << r.mouseY);
    ControlsWorld w(std::string(R"({ "name": "Camera", "position": [2, 3, 4], "components": [
        { "type": "CameraScroll", "PositionLerp": 30, "ReverseInputAxis": )") +
                    (r.reverse ? "true" : "false") + " } ] }");
    w.send(axis(engine::InputAxis::MouseX, r.mouseX));
    w.send(axis(engine::InputAxis::MouseY, r.mouseY));
    float farthest = 0;
    for (int i = 0; i < r.frames; ++i) {
      w.frames(1);
      farthest = std::max(farthest, glm::length(w.node("Camera").position() - vec3(2, 3, 4)));
    }
    EXPECT_LE(farthest, 0.1f + 1e-5f);
    EXPECT_GT(farthest, 0.f);
    vec3 drift = w.node("Camera").position() - vec3(2, 3, 4);
    float s = r.reverse ? -1.f : 1.f;
    // pointer x drifts along x, pointer y along z, never up
    EXPECT_GT(drift.x * s * r.mouseX, 0.f);
    if (r.mouseY != 0) {
      EXPECT_GT(drift.z * s * r.mouseY, 0.f);
    }
    EXPECT_NEAR(drift.y, 0.f, 1e-5f);
  }
}

// ---- touches

/// Begins fingers at `from` in one frame and moves them to `to` in the next.
void twoFrameGesture(ControlsWorld& w, const std::vector<vec2>& from, const std::vector<vec2>& to) {
  for (size_t i = 0; i < from.size(); ++i)
    w.send(InputEvent::touch(static_cast<int>(i) + 1, TouchPhase::Began, from[i].x, from[i].y));
  w.frames(1);
  for (size_t i = 0; i < to.size(); ++i)
    w.send(InputEvent::touch(static_cast<int>(i) + 1, TouchPhase::Moved, to[i].x, to[i].y));
  w.frames(1);
}

const char* kPinched = R"({ "name": "Model", "position": [0, 1, 0], "components": [
    { "type": "PinchMove2", "sensitivityX": 0.5, "sensitivityY": 1, "sensitivityZ": -2 } ] },
  { "name": "Model3", "position": [0, 1, 0], "components": [
    { "type": "PinchMove3", "sensitivityX": 0.5, "sensitivityY": 1, "sensitivityZ": -2 } ] })";

TEST(PinchMove, OnlyItsFingerCountMovesAndOnlyByThePinch) {
  struct Row {
    const char* what;
    std::vector<vec2> from, to;
    float d2, d3;  // the pinch each should act on
  } rows[] = {
      {"one finger", {{100, 100}}, {{150, 100}}, 0, 0},
      {"two closing", {{100, 100}, {300, 100}}, {{120, 100}, {280, 100}}, 40, 0},
      {"two opening", {{100, 100}, {300, 100}}, {{90, 100}, {300, 100}}, -10, 0},
      {"two held still", {{100, 100}, {300, 100}}, {{100, 100}, {300, 100}}, 0, 0},
      {"two moved together", {{100, 100}, {300, 100}}, {{130, 140}, {330, 140}}, 0, 0},
      {"three, outer closing",
       {{0, 0}, {500, 500}, {400, 0}},
       {{50, 0}, {500, 500}, {350, 0}},
       0,
       100},
      // the middle finger alone moving, however far, counts for nothing
      {"three, middle moving", {{0, 0}, {500, 500}, {400, 0}}, {{0, 0}, {10, 900}, {400, 0}}, 0, 0},
      {"three, all moving", {{0, 0}, {500, 500}, {400, 0}}, {{50, 0}, {10, 900}, {350, 0}}, 0, 100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ControlsWorld w(kPinched);
    twoFrameGesture(w, r.from, r.to);
    EXPECT_TRUE(near(w.node("Model").localPosition(), vec3(0, 1, 0) + r.d2 * vec3(0.5f, 1, -2)));
    EXPECT_TRUE(near(w.node("Model3").localPosition(), vec3(0, 1, 0) + r.d3 * vec3(0.5f, 1, -2)));
  }
}

TEST(PinchMove, ThreeFingersStoreTheOuterTwo) {
  ControlsWorld w(kPinched);
  twoFrameGesture(w, {{0, 0}, {500, 500}, {400, 0}}, {{50, 0}, {10, 900}, {350, 0}});
  auto& p = w.component<PinchMove3>("Model3");
  EXPECT_EQ(p.touchZero.position, vec2(50, 0));
  EXPECT_EQ(p.touchOne.position, vec2(350, 0));
  EXPECT_EQ(p.touchOne.delta, vec2(-50, 0));
}

TEST(PinchVerticalTranslation, LiftsByTheBoundedStepOrWithinTheBoundedHeight) {
  struct Row {
    bool boundsOnHeight;
    float startY;
    float closing;  // pixels the outer fingers close by, each frame
    int moveFrames;
    float endY;
  } rows[] = {
      // the step is held to [1.2, 8]: even fingers held still lift by 1.2 a frame
      {false, 0, 0, 3, 0 + 4 * 1.2f},       // the begin frame counts too
      {false, 0, 20, 1, 1.2f + 8},          // a pinch of 40 x 0.5 = 20 lifts by 8
      {false, 5, -40, 1, 5 + 1.2f + 1.2f},  // opening lifts too, by the least step
      // the height is held to [1.2, 8]: still fingers leave it alone
      {true, 3, 0, 3, 3},
      {true, 3, 1, 1, 4},  // a pinch of 2 x 0.5 lifts by 1
      {true, 3, 20, 2, 8},
      {true, 3, -20, 2, 1.2f},
      {true, 0, 0, 1, 1.2f},  // brought inside at its first frame
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.boundsOnHeight << " " << r.closing);
    ControlsWorld w(std::string(R"({ "name": "Lift", "position": [0, )") +
                    std::to_string(r.startY) +
                    R"(, 0], "components": [ { "type": "PinchVerticalTranslation",
                      "boundsOnHeight": )" +
                    (r.boundsOnHeight ? "true" : "false") + " } ] }");
    vec2 a(100, 100), b(200, 300), c(500, 100);
    w.send(InputEvent::touch(1, TouchPhase::Began, a.x, a.y));
    w.send(InputEvent::touch(2, TouchPhase::Began, b.x, b.y));
    w.send(InputEvent::touch(3, TouchPhase::Began, c.x, c.y));
    w.frames(1);
    for (int i = 0; i < r.moveFrames; ++i) {
      a.x += r.closing;
      c.x -= r.closing;
      w.send(InputEvent::touch(1, TouchPhase::Moved, a.x, a.y));
      w.send(InputEvent::touch(3, TouchPhase::Moved, c.x, c.y));
      w.frames(1);
    }
    EXPECT_NEAR(w.node("Lift").position().y, r.endY, 1e-4f);
    EXPECT_EQ(w.component<PinchVerticalTranslation>("Lift").touchTwo.id, 3);
  }
}

TEST(TouchRotate, TurnsByThePreviousDistanceFromTheOriginOrByTheDrag) {
  struct Row {
    bool drag;
    vec2 from, to;
    int heldFrames;  // frames the finger then rests
    float turn;      // degrees about y in all
  } rows[] = {
      {false, {30, 40}, {30, 40}, 0, 2 * 50},   // 50 px from the origin, each frame touched
      {false, {30, 40}, {60, 80}, 0, 50 + 50},  // the previous position counts, not the new
      {false, {30, 40}, {60, 80}, 1, 50 + 50 + 100},
      {true, {30, 40}, {30, 40}, 2, 0},  // a resting finger turns nothing
      {true, {30, 40}, {60, 80}, 2, 50},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.drag << " " << r.turn);
    ControlsWorld w(std::string(R"({ "name": "Top", "components": [ { "type": "TouchRotate",
        "sensitivityY": 0.1, "useDragDistance": )") +
                    (r.drag ? "true" : "false") + " } ] }");
    twoFrameGesture(w, {r.from}, {r.to});
    w.frames(r.heldFrames);
    EXPECT_NEAR(w.node("Top").localEulerAngles().y, std::fmod(r.turn * 0.1f, 360.f), 1e-3f);
    // two fingers are no turn
    w.send(InputEvent::touch(9, TouchPhase::Began, 500, 500));
    vec3 before = w.node("Top").localEulerAngles();
    w.frames(2);
    EXPECT_TRUE(near(w.node("Top").localEulerAngles(), before, 1e-3f));
  }
}

TEST(StepButtons, EachPressMovesOrTurnsByExactlyOneStep) {
  ControlsWorld w(R"({ "name": "Box", "position": [1, 0, 0] },
    { "name": "Move", "components": [ { "type": "moveButton", "objectTransform": "Box",
                                        "translate": [0.5, 0, -1] } ] },
    { "name": "Turn", "components": [ { "type": "rotateButton", "objectTransform": "Box",
                                        "rotation": [0, 15, 0] } ] })");
  for (int press = 1; press <= 3; ++press) {
    // as a UI button calls it: by name
    engine::ui::invokeOperation(w.find("Move"), "moveButton.onButton", nullptr);
    engine::ui::invokeOperation(w.find("Turn"), "rotateButton.onButton", nullptr);
    w.frames(1);
    EXPECT_TRUE(near(w.node("Box").localPosition(), vec3(1 + 0.5f * press, 0, -press)));
    EXPECT_NEAR(w.node("Box").localEulerAngles().y, 15.f * press, 1e-3f);
  }
}

TEST(ControlsScene, LoadsAndItsButtonsStepTheModel) {
  stagetest::StageWorld w;
  w.world.system<engine::Scenes>().loadNow("Controls");
  w.frames(2);
  engine::Node& model = w.find("Pivot/Model").node();
  vec3 start = model.localPosition();
  ASSERT_TRUE(w.world.system<engine::ui::UISystem>().click(w.find("Canvas/Buttons/Right")));
  w.frames(1);
  EXPECT_TRUE(near(model.localPosition(), start + vec3(0.5f, 0, 0)));
}

}  // namespace
