// The SDL backend's translation of events: scancodes, pixel origin, buttons, touches.
#include "engine/input/SdlInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Builds SDL events by hand, gives them to SdlInput and reads the Input to see what each became.
// handle applies an event at once, so a query may follow send directly; a frame start is needed
// only to clear earlier edges. The screen size is set before the first poll because pointer and
// finger positions are worked out from it. The scancode table is also checked on its own through
// keyFromScancode.
struct SdlTranslation : ::testing::Test {
  Input in;
  SdlInput sdl;  // no window: the input's screen size gives the pixel frame
  SdlTranslation() {
    in.setScreenSize(800, 600);
    sdl.poll(in, 0, 0);
  }
  void send(const SDL_Event& e) { sdl.handle(in, e); }
};

TEST_F(SdlTranslation, KeysIgnoreRepeatsAndMapTheDigitRow) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  // SDL orders the digit row 1 to 9 and then 0, so counting up from 0 would map these keys
  // wrongly.
  e.key.keysym.scancode = SDL_SCANCODE_0;
  send(e);
  EXPECT_TRUE(in.getKeyDown(Key::Num0));
  e.key.keysym.scancode = SDL_SCANCODE_1;
  send(e);
  EXPECT_TRUE(in.getKey(Key::Num1));
  in.beginFrame();
  e.key.repeat = 1;
  send(e);
  EXPECT_FALSE(in.getKeyDown(Key::Num1));
  for (auto [sc, k] : {std::pair{SDL_SCANCODE_ESCAPE, Key::Escape},
                       {SDL_SCANCODE_F12, Key::F12},
                       {SDL_SCANCODE_LCTRL, Key::LeftCtrl},
                       {SDL_SCANCODE_Q, Key::Q}}) {
    Key got;
    ASSERT_TRUE(keyFromScancode(sc, got));
    EXPECT_EQ(got, k);
  }
}

TEST(SdlKeys, EveryKeyHasAScancodeAndOthersNameNone) {
  std::vector<int> scancodesOf(kKeyCount, 0);
  // Starts one below the valid range and ends one past it, so the bounds are tried as well.
  // Counting hits per key finds both a key without a scancode and one named too often.
  for (int sc = -1; sc <= SDL_NUM_SCANCODES; ++sc) {
    Key k;
    if (keyFromScancode(sc, k)) ++scancodesOf[static_cast<size_t>(k)];
  }
  for (int k = 0; k < kKeyCount; ++k) {
    SCOPED_TRACE(std::string(keyName(static_cast<Key>(k))));
    // the phone's back button is Escape too, the keypad's enter Return
    int expected = (k == int(Key::Escape) || k == int(Key::Return)) ? 2 : 1;
    EXPECT_EQ(scancodesOf[static_cast<size_t>(k)], expected);
  }
  Key k = Key::A;
  for (int sc : {-1, int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_CAPSLOCK), int(SDL_SCANCODE_KP_1),
                 int(SDL_NUM_SCANCODES)}) {
    SCOPED_TRACE(sc);
    EXPECT_FALSE(keyFromScancode(sc, k));
  }
  EXPECT_EQ(k, Key::A) << "an unnamed scancode leaves the key as it was";
}

TEST_F(SdlTranslation, PointerIsInPixelsFromTheBottomLeftAndButtonsAreRenumbered) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 10;
  e.button.y = 0;  // the top row
  send(e);
  // The last row is 599, so the top row 0 becomes 599 - 0.
  EXPECT_EQ(in.pointerPosition(), vec2(10, 599));
  EXPECT_TRUE(in.getPointerButtonDown(1));
  EXPECT_TRUE(in.getButtonDown(VirtualButton::Fire2));
  e.button.button = SDL_BUTTON_MIDDLE;
  send(e);
  EXPECT_TRUE(in.getPointerButton(2));
}

TEST_F(SdlTranslation, FingersBecomeTouchesAndQuitIsACommand) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 3;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 1.f;
  send(e);
  ASSERT_EQ(in.touchCount(), 1);
  // The finger's place is a fraction of the screen: 0.5 * 800 = 400 across, and 1 * 600 rows down
  // from 599 gives -1.
  EXPECT_EQ(in.getTouch(0).position, vec2(400, -1));
  SDL_Event q{};
  q.type = SDL_QUIT;
  send(q);
  EXPECT_TRUE(in.quitRequested());
}

}  // namespace
