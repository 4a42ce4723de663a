// The browser's events as the engine reads them: key codes, canvas coordinates, the finger
// that stands for the pointer, the first gesture and resizes.
#include "engine/input/PageInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

struct PageEvents : ::testing::Test {
  Input in;
  PageInput page;
  PageEvents() { page.setCanvasSize({360, 640}, {720, 1280}); }  // a 2x phone
  void frame() {
    in.beginFrame();
    page.poll(in, 0, 0);
  }
};

TEST(PageKeys, DomCodesNameTheEngineKeys) {
  struct Case {
    const char* code;
    Key key;
  };
  const Case known[] = {
      {"KeyA", Key::A},
      {"KeyZ", Key::Z},
      {"Digit0", Key::Num0},
      {"Digit9", Key::Num9},
      {"F1", Key::F1},
      {"F9", Key::F9},
      {"F10", Key::F10},
      {"F12", Key::F12},
      {"Space", Key::Space},
      {"Enter", Key::Return},
      {"NumpadEnter", Key::Return},
      {"BrowserBack", Key::Escape},
      {"ArrowLeft", Key::Left},
      {"ArrowDown", Key::Down},
      {"ShiftLeft", Key::LeftShift},
      {"ControlLeft", Key::LeftCtrl},
      {"AltLeft", Key::LeftAlt},
      {"Equal", Key::Equals},
      {"Backquote", Key::Backquote},
  };
  for (const Case& c : known) {
    Key k = Key::Count;
    EXPECT_TRUE(keyFromDomCode(c.code, k)) << c.code;
    EXPECT_EQ(k, c.key) << c.code;
  }
  for (const char* code : {"", "Key", "KeyAA", "Keya", "F0", "F13", "Digit", "Digit10", "MetaLeft",
                           "Numpad5", "space"}) {
    Key k = Key::Count;
    EXPECT_FALSE(keyFromDomCode(code, k)) << code;
  }
}

TEST_F(PageEvents, KeysQueueUntilTheFrameAndRepeatsAreNoNewPress) {
  EXPECT_TRUE(page.key("KeyZ", true, false));
  EXPECT_FALSE(in.getKey(Key::Z));  // not before the frame reads its input
  frame();
  EXPECT_TRUE(in.getKeyDown(Key::Z));
  EXPECT_TRUE(in.getButton(VirtualButton::Fire1));
  EXPECT_TRUE(page.key("KeyZ", true, true));
  EXPECT_FALSE(page.key("MetaLeft", true, false));  // left to the page
  EXPECT_EQ(page.pending(), 0u);
  frame();
  EXPECT_FALSE(in.getKeyDown(Key::Z));
  EXPECT_TRUE(in.getKey(Key::Z));
}

TEST_F(PageEvents, MousePositionsArePixelsFromTheBottomLeft) {
  page.mouseButton(0, true, {10, 20});
  frame();
  EXPECT_EQ(in.pointerPosition(), vec2(20, 1240));
  EXPECT_TRUE(in.getPointerButtonDown(0));
  // the page numbers the middle button 1 and the right one 2; the engine the other way round
  page.mouseButton(2, true, {360, 640});
  page.mouseButton(1, true, {360, 640});
  frame();
  EXPECT_TRUE(in.getPointerButtonDown(1));
  EXPECT_TRUE(in.getPointerButtonDown(2));
  EXPECT_EQ(in.pointerPosition(), vec2(720, 0));
  page.mouseButton(7, true, {0, 0});  // a fifth mouse button is nothing the engine reads
  EXPECT_EQ(page.pending(), 0u);
}

TEST_F(PageEvents, TheFirstFingerDownIsThePointerUntilItLifts) {
  page.touch(11, TouchPhase::Began, {100, 100});
  page.touch(12, TouchPhase::Began, {300, 600});
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_TRUE(in.getPointerButtonDown(0));
  EXPECT_EQ(in.pointerPosition(), vec2(200, 1080));
  page.touch(12, TouchPhase::Moved, {310, 600});  // the second finger leaves the pointer alone
  page.touch(11, TouchPhase::Moved, {110, 100});
  frame();
  EXPECT_EQ(in.pointerPosition(), vec2(220, 1080));
  page.touch(11, TouchPhase::Ended, {110, 100});
  frame();
  EXPECT_TRUE(in.getPointerButtonUp(0));
  // the finger still down does not take over; the next one to touch does
  page.touch(12, TouchPhase::Moved, {320, 600});
  page.touch(13, TouchPhase::Began, {50, 50});
  frame();
  EXPECT_TRUE(in.getPointerButtonDown(0));
  EXPECT_EQ(in.pointerPosition(), vec2(100, 1180));
  page.touch(13, TouchPhase::Canceled, {50, 50});
  frame();
  EXPECT_FALSE(in.getPointerButton(0));
}

TEST_F(PageEvents, LosingTheFocusFreesThePointerFinger) {
  page.touch(1, TouchPhase::Began, {10, 10});
  page.focus(false);
  frame();
  EXPECT_FALSE(in.getPointerButton(0));
  page.focus(true);
  page.touch(2, TouchPhase::Began, {20, 20});
  frame();
  EXPECT_TRUE(in.getPointerButtonDown(0));
  EXPECT_EQ(in.pointerPosition(), vec2(40, 1240));
}

TEST_F(PageEvents, OnlyThePlayersFirstPressCountsAsTheGesture) {
  int gestures = 0;
  page.onFirstGesture = [&] { ++gestures; };
  page.mouseMove({5, 5});
  page.key("KeyA", false, false);
  page.wheel(100, 0);
  EXPECT_EQ(gestures, 0);
  page.touch(3, TouchPhase::Began, {5, 5});
  EXPECT_EQ(gestures, 1);
  page.mouseButton(0, true, {5, 5});
  page.key("Space", true, false);
  EXPECT_EQ(gestures, 1);
}

TEST_F(PageEvents, ANewCanvasSizeIsTheScreenSizeOnce) {
  frame();
  EXPECT_EQ(in.screenWidth(), 720);
  EXPECT_EQ(in.screenHeight(), 1280);
  page.setCanvasSize({360, 640}, {720, 1280});
  EXPECT_EQ(page.pending(), 0u);
  page.setCanvasSize({400, 300}, {400, 300});  // turned to landscape on a 1x screen
  page.mouseButton(0, true, {400, 0});
  frame();
  EXPECT_EQ(in.screenWidth(), 400);
  EXPECT_EQ(in.pointerPosition(), vec2(400, 300));
}

TEST_F(PageEvents, WheelNotchesArePositiveAwayFromThePlayer) {
  struct Case {
    double deltaY;
    int mode;
    float notches;
  };
  for (Case c : {Case{-100, 0, 1}, Case{300, 0, -3}, Case{-3, 1, 1}, Case{1, 2, -1}}) {
    page.wheel(c.deltaY, c.mode);
    frame();
    EXPECT_FLOAT_EQ(in.getAxis(InputAxis::MouseScrollWheel), c.notches * in.wheelAxisScale)
        << c.deltaY << " in mode " << c.mode;
  }
}

}  // namespace

TEST_F(PageEvents, TheDevicesOrientationIsGravityInTheScreensAxes) {
  struct Case {
    double beta, gamma;
    vec3 gravity;
  };
  const Case cases[] = {
      {0, 0, {0, 0, -1}},   // lying flat, screen up
      {90, 0, {0, -1, 0}},  // held upright: gravity pulls to the bottom edge
      {0, 90, {1, 0, 0}},   // on its right edge
      {0, -30, {-0.5f, 0, -0.866f}},
      {45, 30, {0.354f, -0.707f, -0.612f}},
  };
  EXPECT_FALSE(in.tiltAnswered()) << "no sensor has answered before the page reports one";
  for (const Case& c : cases) {
    page.orientation(c.beta, c.gamma);
    frame();
    vec3 a = in.acceleration();
    EXPECT_NEAR(a.x, c.gravity.x, 1e-3) << c.beta << " " << c.gamma;
    EXPECT_NEAR(a.y, c.gravity.y, 1e-3) << c.beta << " " << c.gamma;
    EXPECT_NEAR(a.z, c.gravity.z, 1e-3) << c.beta << " " << c.gamma;
  }
  EXPECT_TRUE(in.tiltAnswered());
}

TEST_F(PageEvents, WhatTheDeviceOffersIsKnownToTheInput) {
  frame();
  EXPECT_FALSE(in.touchScreen());
  EXPECT_FALSE(in.keyboardUsed());
  page.setTouchScreen(true);
  frame();
  EXPECT_TRUE(in.touchScreen());
  page.setTouchScreen(false);  // a screen once touchable stays so
  frame();
  EXPECT_TRUE(in.touchScreen());
  // through the world's frame, as the input reads its backend: only a key counts as the keyboard
  World w;
  Input& live = w.system<Input>();
  auto backend = std::make_unique<PageInput>();
  PageInput& p = *backend;
  live.setBackend(std::move(backend));
  p.touch(1, TouchPhase::Began, {5, 5});
  p.mouseButton(0, true, {5, 5});
  w.step(1 / 60.f);
  EXPECT_TRUE(live.touchScreen()) << "a finger on the screen shows there is one";
  EXPECT_FALSE(live.keyboardUsed());
  p.key("KeyZ", true, false);
  w.step(1 / 60.f);
  EXPECT_TRUE(live.keyboardUsed());
}
