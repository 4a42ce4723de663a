// The input state: per-frame edges, the desktop mapping, touches and the touch pad.
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Drives an Input one event at a time and checks what its queries answer, both inside a frame and
// across frames. The fixture gives each test a fresh Input. Events go in through apply and act at
// once, while beginFrame is the boundary where edges, motion and finished touches expire but held
// keys and axis values stay. Where a test calls frame therefore decides what it may still see.
struct InputState : ::testing::Test {
  Input in;
  void key(Key k, bool down) { in.apply(InputEvent::keyEvent(k, down)); }
  void frame() { in.beginFrame(); }
};

TEST_F(InputState, KeyDownAndUpReadTrueOnlyInTheirFrame) {
  frame();
  key(Key::Space, true);
  EXPECT_TRUE(in.getKeyDown(Key::Space));
  EXPECT_TRUE(in.getKey("space"));
  EXPECT_TRUE(in.getKeyDown("SPACE"));  // names ignore case
  frame();
  EXPECT_FALSE(in.getKeyDown(Key::Space));
  EXPECT_TRUE(in.getKey(Key::Space));
  key(Key::Space, true);  // a repeat while held is not a new press
  EXPECT_FALSE(in.getKeyDown(Key::Space));
  frame();
  key(Key::Space, false);
  EXPECT_TRUE(in.getKeyUp(Key::Space));
  EXPECT_FALSE(in.getKey(Key::Space));
  frame();
  EXPECT_FALSE(in.getKeyUp(Key::Space));
}

// The edges are recorded apart from the held state. Comparing the held state from one frame to the
// next would miss this tap, because the key is up at both ends.
TEST_F(InputState, APressAndReleaseInOneFrameStillShowsBothEdges) {
  frame();
  key(Key::Escape, true);
  key(Key::Escape, false);
  EXPECT_TRUE(in.getKeyDown(Key::Escape));
  EXPECT_TRUE(in.getKeyUp(Key::Escape));
  EXPECT_FALSE(in.getKey(Key::Escape));
}

// The edges belong to the button as a whole, not to its sources: it goes down with the first
// source and up with the last. Z and pointer button 0 both feed Fire1, so Z down, pointer down, Z
// up, pointer up makes one press and one release.
TEST_F(InputState, VirtualButtonsFollowEveryMappedSource) {
  frame();
  key(Key::Z, true);
  EXPECT_TRUE(in.getButtonDown(VirtualButton::Fire1));
  frame();
  in.apply(InputEvent::pointerButton(0, true));  // a second source: no second press
  EXPECT_FALSE(in.getButtonDown(VirtualButton::Fire1));
  key(Key::Z, false);
  EXPECT_TRUE(in.getButton("Fire1"));  // still held by the pointer
  EXPECT_FALSE(in.getButtonUp("Fire1"));
  frame();
  in.apply(InputEvent::pointerButton(0, false));
  EXPECT_TRUE(in.getButtonUp(VirtualButton::Fire1));
  EXPECT_FALSE(in.getButton(VirtualButton::Fire1));

  frame();
  // A Button event is one more source beside the mapped keys, so taking it back while X is down
  // must not release Fire2.
  InputEvent b;
  b.kind = InputEventKind::Button;
  b.button = VirtualButton::Fire2;
  b.down = true;
  in.apply(b);
  EXPECT_TRUE(in.getButtonDown("Fire2"));
  key(Key::X, true);
  b.down = false;
  in.apply(b);
  EXPECT_TRUE(in.getButton("Fire2"));  // x holds it
  key(Key::Space, true);
  EXPECT_FALSE(in.getButton("Fire1"));  // space is a key of its own
}

TEST_F(InputState, AxesHoldTheirValueAndAddTheMappedKeys) {
  InputEvent a;
  a.kind = InputEventKind::Axis;
  a.axis = InputAxis::Horizontal;
  a.value = 0.5f;
  in.apply(a);
  // Two frame starts show that an axis value stays until another event changes it, unlike the
  // mouse axes, which fall back to 0.
  frame();
  frame();
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.5f);
  key(Key::Right, true);
  EXPECT_FLOAT_EQ(in.getAxis(InputAxis::Horizontal), 1.f);  // clamped
  // The clamp applies to the finished sum: 0.5 + 1 - 1 = 0.5. Clamping after Right was added and
  // then subtracting A would give 0.
  key(Key::A, true);
  EXPECT_FLOAT_EQ(in.getAxis(InputAxis::Horizontal), 0.5f);  // left and right cancel
  key(Key::W, true);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.f);
  key(Key::W, false);
  key(Key::Down, true);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), -1.f);
}

TEST_F(InputState, MouseAxesArePointerMotionOfThisFrame) {
  frame();
  // Sets the starting point in a frame of its own, so that the next frame measures only the motion
  // from (100, 100).
  in.apply(InputEvent::pointer(100, 100));
  frame();
  in.apply(InputEvent::pointer(110, 95));
  in.apply(InputEvent::pointer(120, 90));
  // Both moves add up: 10 + 10 = 20 pixels in x and -5 - 5 = -10 in y, at 0.1 per pixel.
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 2.f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), -1.f);
  EXPECT_EQ(in.pointerPosition(), vec2(120, 90));
  InputEvent w;
  w.kind = InputEventKind::Wheel;
  w.value = 1;
  in.apply(w);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.1f);
  frame();
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0.f);
}

TEST_F(InputState, PointerButtonsOutsideTheThreeReadFalse) {
  frame();
  in.apply(InputEvent::pointerButton(2, true));
  EXPECT_TRUE(in.getPointerButtonDown(2));
  EXPECT_FALSE(in.getPointerButton(3));
  EXPECT_FALSE(in.getPointerButtonDown(-1));
  in.apply(InputEvent::pointerButton(7, true));  // ignored, no crash
}

TEST_F(InputState, TouchesGoThroughTheirPhases) {
  frame();
  in.apply(InputEvent::touch(4, TouchPhase::Began, 10, 20));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.getTouch(0).id, 4);
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  in.apply(InputEvent::touch(4, TouchPhase::Moved, 15, 22));
  in.apply(InputEvent::touch(4, TouchPhase::Moved, 18, 30));
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
  // The distance runs from the position at the frame's start: (18 - 10, 30 - 20). The last event
  // alone would give (3, 8).
  EXPECT_EQ(in.getTouch(0).delta, vec2(8, 10));  // since the frame began
  in.apply(InputEvent::touch(9, TouchPhase::Began, 0, 0));
  EXPECT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(1).id, 9);  // in the order they began
  frame();
  EXPECT_EQ(in.getTouch(0).delta, vec2(0));
  in.apply(InputEvent::touch(4, TouchPhase::Ended, 18, 30));
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.touchCount(), 2);  // an ended touch is still seen in its last frame
  // The frame start drops the ended touch and finger 9 moves from index 1 to 0. An index is good
  // only within its frame; code that follows one finger must compare ids.
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).id, 9);
  EXPECT_EQ(in.getTouch(5).id, 0);  // out of range: a blank touch
}

TEST_F(InputState, ATapWithinOneFrameBeginsThenEnds) {
  frame();
  in.apply(InputEvent::touch(1, TouchPhase::Began, 5, 5));
  // A touch shows one phase at a time, so an end that arrives in the frame of its beginning waits
  // for the next one. The tap is seen for two frames and keeps its own kind of end, here Canceled.
  in.apply(InputEvent::touch(1, TouchPhase::Canceled, 5, 5));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputState, TouchPadEasesTowardsTheDrag) {
  TouchPad& pad = in.touchPad();
  pad.smoothing = 0.25f;
  pad.setDrag(vec2(3, 0));  // cut to length 1
  EXPECT_EQ(pad.drag(), vec2(1, 0));
  // Reading the direction also moves it: each call goes up to smoothing, 0.25, closer to the drag,
  // so the number of calls matters.
  EXPECT_FLOAT_EQ(pad.direction().x, 0.25f);
  EXPECT_FLOAT_EQ(pad.direction().x, 0.5f);
  // The third step, to 0.75. Without this call the next line would read 0.75 instead of 1.
  pad.direction();
  EXPECT_FLOAT_EQ(pad.direction().x, 1.f);
  EXPECT_FLOAT_EQ(pad.direction().x, 1.f);
  pad.setDrag(vec2(0));
  EXPECT_FLOAT_EQ(pad.direction().x, 0.75f);
  EXPECT_LE(glm::length(pad.current()), 1.f);
}

TEST_F(InputState, UnknownNamesReadFalseWithOneWarningEach) {
  // The capture has to exist before the lookups, or their warnings would not be counted. Nine
  // wrong lookups follow, three for each name, and only the first of each name may warn.
  log::Capture cap;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(in.getAxis("Horizonal"), 0.f);
    EXPECT_FALSE(in.getButton("Fire3"));
    EXPECT_FALSE(in.getKeyDown("enterr"));
  }
  EXPECT_FALSE(in.getKeyDown(""));  // an empty key name is "no key", not a mistake
  EXPECT_EQ(cap.count(LogLevel::Warning), 3);
  EXPECT_TRUE(cap.contains("\"Horizonal\""));
  EXPECT_TRUE(cap.contains("\"enterr\""));
}

TEST_F(InputState, ReleaseAllEndsEverythingHeld) {
  frame();
  key(Key::Left, true);
  in.apply(InputEvent::pointerButton(0, true));
  in.apply(InputEvent::touch(1, TouchPhase::Began, 0, 0));
  // Puts the presses in an earlier frame. A touch that began in this same frame would still read
  // Began, with its cancel put off to the next.
  frame();
  in.releaseAll();
  EXPECT_TRUE(in.getKeyUp(Key::Left));
  EXPECT_TRUE(in.getButtonUp(VirtualButton::Fire1));
  EXPECT_EQ(in.getAxis(InputAxis::Horizontal), 0.f);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
}

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
  for (int i = 0; i < kKeyCount; ++i) {
    auto k = static_cast<Key>(i);
    auto back = keyFromName(keyName(k));
    // An ASSERT, because the next line reads the optional's value and must not run when there is
    // none.
    ASSERT_TRUE(back.has_value()) << keyName(k);
    EXPECT_EQ(*back, k);
  }
  EXPECT_EQ(keyFromName("Enter"), Key::Return);
  EXPECT_EQ(keyFromName("7"), Key::Num7);
  EXPECT_FALSE(keyFromName("f13").has_value());
}

}  // namespace
