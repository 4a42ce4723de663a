// Several fingers at once, game controllers, multi-finger gestures and the focus: the input
// state the touch controls and a desktop player read, fed as the SDL backend and scripts feed it.
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/SdlInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Feeds an Input from three sides, with events applied directly, lines of a script and SDL events
// given to SdlInput, and reads the result through the same queries. The touch tests follow finger
// order and per-frame motion, with ids listing the touches by index. The controller tests check
// that pads merge into the desktop axes, buttons and Escape, and let go when unplugged or when the
// focus is lost. As elsewhere, beginFrame must come before the events whose edges or deltas a test
// wants to see alone.
std::vector<int> ids(const Input& in) {
  std::vector<int> out;
  for (int i = 0; i < in.touchCount(); ++i) out.push_back(in.getTouch(i).id);
  return out;
}

TEST(MultiTouch, FingersKeepTheOrderTheyBeganInWhateverEndsOrMoves) {
  Input in;
  in.beginFrame();
  for (int id : {5, 2, 9}) in.apply(InputEvent::touch(id, TouchPhase::Began, 10.f * id, 0));
  EXPECT_EQ(ids(in), (std::vector<int>{5, 2, 9}));
  in.beginFrame();
  in.apply(InputEvent::touch(9, TouchPhase::Moved, 0, 50));
  in.apply(InputEvent::touch(2, TouchPhase::Ended, 20, 0));
  in.apply(InputEvent::touch(7, TouchPhase::Began, 1, 1));
  // Finger 2 has ended but keeps its place until the next frame start, so the new finger 7 goes to
  // the end instead of filling a gap.
  EXPECT_EQ(ids(in), (std::vector<int>{5, 2, 9, 7}));
  // Finger 9 began at (90, 0), ten times its id, and moved to (0, 50).
  EXPECT_EQ(in.getTouch(2).delta, vec2(-90, 50));
  EXPECT_EQ(in.getTouch(2).phase, TouchPhase::Moved);
  in.beginFrame();
  EXPECT_EQ(ids(in), (std::vector<int>{5, 9, 7}));
  EXPECT_EQ(in.getTouch(1).delta, vec2(0));
  EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Stationary);
}

TEST(MultiTouch, SeveralTouchLinesOfOneFrameAllArrive) {
  ScriptedInput script(
      InputScript::parse("@3 touch 1 begin 100 200\n@3 touch 2 begin 300 400\n"
                         "@4 touch 1 move 110 200\n@4 touch 2 move 290 400\n"));
  Input in;
  // Each poll follows the frame start; polled before it, the moves of frame 4 would have lost
  // their deltas. The loop includes frame 4 because the move lines are due there.
  for (int64_t f = 0; f <= 4; ++f) {
    in.beginFrame();
    script.poll(in, f, 0);
    if (f == 3) {
      EXPECT_EQ(ids(in), (std::vector<int>{1, 2}));
    }
  }
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).delta, vec2(10, 0));
  EXPECT_EQ(in.getTouch(1).delta, vec2(-10, 0));
}

TEST(Gamepads, StickPadAndButtonsReadAsTheDesktopKeysDo) {
  // A row names one control and everything it should cause, zeros and falses included, so a
  // control that leaks into another axis or button fails too.
  struct Row {
    PadControl control;
    float value;
    float horizontal, vertical;
    bool fire1, fire2, escape;
  } rows[] = {
      {PadControl::StickX, 0.5f, 0.5f, 0, false, false, false},
      {PadControl::StickY, -1.5f, 0, -1, false, false, false},  // held to the stick's travel
      {PadControl::DpadLeft, 1, -1, 0, false, false, false},
      {PadControl::DpadUp, 1, 0, 1, false, false, false},
      {PadControl::South, 1, 0, 0, true, false, false},
      {PadControl::East, 1, 0, 0, false, true, false},
      {PadControl::Start, 1, 0, 0, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.control));
    // A new Input for each row keeps the pad and the held controls of the row before out of this
    // one.
    Input in;
    in.beginFrame();
    in.apply(InputEvent::padConnected(3, true));
    in.apply(InputEvent::pad(3, r.control, r.value));
    EXPECT_EQ(in.padCount(), 1);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), r.horizontal);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), r.vertical);
    EXPECT_EQ(in.getButtonDown(VirtualButton::Fire1), r.fire1);
    EXPECT_EQ(in.getButton(VirtualButton::Fire2), r.fire2);
    EXPECT_EQ(in.getKeyDown(Key::Escape), r.escape);
    // unplugged while held: everything it held is let go, with the edges of a release
    in.beginFrame();
    // The unplugging comes in a later frame than the press, so the down edge is gone and the
    // release edges below come from the removal alone.
    in.apply(InputEvent::padConnected(3, false));
    EXPECT_EQ(in.padCount(), 0);
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0);
    EXPECT_FALSE(in.getButton(VirtualButton::Fire1) || in.getButton(VirtualButton::Fire2));
    // The row's pressed flag is also the expected release: only a button that was held may give an
    // up edge.
    EXPECT_EQ(in.getButtonUp(VirtualButton::Fire1), r.fire1);
    EXPECT_EQ(in.getKeyUp(Key::Escape), r.escape);
    EXPECT_FALSE(in.getKey(Key::Escape));
  }
}

TEST(Gamepads, TwoPadsAndTheKeysAddUpWithinTheAxisRange) {
  Input in;
  in.apply(InputEvent::pad(1, PadControl::StickX, 0.25f));  // a pad never announced still reads
  in.apply(InputEvent::pad(2, PadControl::StickX, 0.5f));
  EXPECT_FLOAT_EQ(in.getAxis(InputAxis::Horizontal), 0.75f);
  // The sum is now 0.25 + 0.5 + 1 = 1.75, held to 1.
  in.apply(InputEvent::keyEvent(Key::Right, true));
  EXPECT_FLOAT_EQ(in.getAxis(InputAxis::Horizontal), 1);
  // more pads than are read are ignored, not mixed into another's slot
  for (int id = 10; id < 10 + Input::kMaxPads; ++id)
    in.apply(InputEvent::pad(id, PadControl::South, 1));
  // Pads 1 and 2 already have their places, so two of the kMaxPads new ids find none left.
  EXPECT_EQ(in.padCount(), Input::kMaxPads);
}

TEST(Focus, LosingItReleasesEverythingAndIsSeenForOneFrame) {
  Input in;
  in.beginFrame();
  in.apply(InputEvent::keyEvent(Key::Right, true));
  in.apply(InputEvent::pad(1, PadControl::South, 1));
  in.apply(InputEvent::touch(4, TouchPhase::Began, 1, 1));
  // Moves the touch past its first frame, so that the cancel shows at once instead of waiting a
  // frame.
  in.beginFrame();
  in.apply(InputEvent::focus(false));
  EXPECT_TRUE(in.focusLost());
  EXPECT_FALSE(in.focused());
  EXPECT_FALSE(in.getKey(Key::Right));
  EXPECT_FALSE(in.getButton(VirtualButton::Fire1));
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(in.padCount(), 1);  // still plugged in
  in.beginFrame();
  // The loss is an edge that lasts one frame, while focused() is a state that stays false until a
  // focus event turns it back.
  EXPECT_FALSE(in.focusLost());
  in.apply(InputEvent::focus(true));
  EXPECT_TRUE(in.focused());
  EXPECT_FALSE(in.focusLost());
}

// The screen size is set before the first poll because mouse positions are turned over against the
// height of 600. Events go straight to handle, so they act at once without passing through SDL's
// queue.
struct SdlPads : ::testing::Test {
  Input in;
  SdlInput sdl;
  SdlPads() {
    in.setScreenSize(800, 600);
    sdl.poll(in, 0, 0);
  }
  void send(const SDL_Event& e) { sdl.handle(in, e); }
  // Takes SDL's window coordinates, where y counts down from the top row.
  SDL_Event mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
};

// SDL's stick y grows downwards, so -32767 must read as +1. The value 5000 is about 0.15 of full
// travel and still counts as rest.
TEST_F(SdlPads, ControllerEventsReachTheAxesWithADeadZoneAndYUp) {
  struct Row {
    int axis;
    int16_t value;
    float horizontal, vertical;
  } rows[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, 1, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, -1, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, 5000, 0, 0},  // resting inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTY, -32767, 0, 1},
      {SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0, 0},  // not read
  };
  for (const Row& r : rows) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 7;
    e.caxis.axis = static_cast<Uint8>(r.axis);
    e.caxis.value = r.value;
    send(e);
    EXPECT_NEAR(in.getAxis(InputAxis::Horizontal), r.horizontal, 1e-4f) << r.value;
    EXPECT_NEAR(in.getAxis(InputAxis::Vertical), r.vertical, 1e-4f) << r.value;
    // Centres the stick again, since all rows share one Input. Otherwise the up reading of the
    // LEFTY row would still stand when the RIGHTX row expects zero.
    e.caxis.value = 0;
    send(e);
  }
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.which = 7;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  send(b);
  EXPECT_TRUE(in.getKeyDown(Key::Escape));
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  // The removal must carry the same id as the events before it, since it is by this id that the
  // pad and its held Start are let go.
  gone.cdevice.which = 7;
  send(gone);
  EXPECT_EQ(in.padCount(), 0);
  EXPECT_FALSE(in.getKey(Key::Escape));
}

TEST_F(SdlPads, TheModifierMakesTheMouseTwoFingersMirroredAboutTheCentre) {
  // The modifier has to be down before the button: the press decides whether the mouse acts as
  // fingers or as the pointer.
  in.apply(InputEvent::keyEvent(sdl.mirrorModifier, true));
  send(mouseButton(true, 100, 99));  // (100, 500) from the bottom-left
  ASSERT_EQ(in.touchCount(), 2);
  // Row 99 from the top is 599 - 99 = 500 from the bottom. The mirror is taken from the last
  // pixel, 799 - 100 = 699 and 599 - 500 = 99, so the two fingers lie evenly about (399.5, 299.5).
  EXPECT_EQ(in.getTouch(0).position, vec2(100, 500));
  EXPECT_EQ(in.getTouch(1).position, vec2(699, 99));
  EXPECT_FALSE(in.getPointerButton(0));  // no click, no orbit while pinching
  in.beginFrame();
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 150;
  m.motion.y = 99;
  send(m);
  EXPECT_EQ(in.getTouch(0).delta, vec2(50, 0));
  EXPECT_EQ(in.getTouch(1).delta, vec2(-50, 0));  // the mirror closes as the mouse opens
  EXPECT_EQ(in.pointerDelta(), vec2(0));
  // releasing the modifier first does not strand the fingers: the button ends them
  in.apply(InputEvent::keyEvent(sdl.mirrorModifier, false));
  send(mouseButton(false, 150, 99));
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Ended);
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  // without the modifier the mouse is the pointer again
  send(mouseButton(true, 10, 10));
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_TRUE(in.getPointerButton(0));
}

TEST_F(SdlPads, AMultiGesturePinchIsTheWheelAndFocusLossIsAnEvent) {
  SDL_Event g{};
  g.type = SDL_MULTIGESTURE;
  g.mgesture.numFingers = 2;
  // The factor of root two is the diagonal of a unit square; it cancels out, leaving a pinch of
  // 0.1.
  g.mgesture.dDist = 0.1f * std::sqrt(2.f);
  g.mgesture.dTheta = 0.5f;
  g.mgesture.x = 0.5f;
  g.mgesture.y = 0.5f;
  send(g);
  EXPECT_NEAR(in.gesture().pinch, 0.1f, 1e-5f);
  // SDL gives the turn in radians: 0.5 * 180 / pi = 28.6479 degrees, with the sign turned over.
  EXPECT_NEAR(in.gesture().rotation, -28.6479f, 1e-3f);
  EXPECT_EQ(in.gesture().fingers, 2);
  // The pinch becomes notches through pinchWheelNotches, and the last 0.1 is what one notch is
  // worth on the wheel axis.
  EXPECT_NEAR(in.getAxis(InputAxis::MouseScrollWheel), 0.1f * in.pinchWheelNotches * 0.1f, 1e-5f);
  in.beginFrame();
  EXPECT_EQ(in.gesture().fingers, 0);
  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  send(f);
  EXPECT_TRUE(in.focusLost());
}

}  // namespace
