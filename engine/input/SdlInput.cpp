// SDL events to input events: the desktop (and SDL mobile) side of the input room.
#include "engine/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// The keys by scancode. SDL numbers the letters, the digits 1..9 and F1..F12 in runs as Key
// does; the rest, and the second scancode of a key (the phone's back button, the keypad's
// enter), one a row.
struct ScancodeRun {
  SDL_Scancode first, last;
  Key key;  // the key of `first`; the run goes on in step
};
constexpr ScancodeRun kScancodeRuns[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, Key::A},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, Key::Num1},  // SDL orders the digit row 1..9, 0
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, Key::F1},
    {SDL_SCANCODE_0, SDL_SCANCODE_0, Key::Num0},
    {SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_AC_BACK, SDL_SCANCODE_AC_BACK, Key::Escape},  // the phone's back button
    {SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, Key::Return},
    {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::Return},
    {SDL_SCANCODE_TAB, SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_INSERT, Key::Insert},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_UP, SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LCTRL, Key::LeftCtrl},
    {SDL_SCANCODE_RCTRL, SDL_SCANCODE_RCTRL, Key::RightCtrl},
    {SDL_SCANCODE_LALT, SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_MINUS, SDL_SCANCODE_MINUS, Key::Minus},
    {SDL_SCANCODE_EQUALS, SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_APOSTROPHE, Key::Quote},
    {SDL_SCANCODE_COMMA, SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, SDL_SCANCODE_PERIOD, Key::Period},
    {SDL_SCANCODE_SLASH, SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_BACKSLASH, Key::Backslash},
    {SDL_SCANCODE_GRAVE, SDL_SCANCODE_GRAVE, Key::Backquote},
};

// the table spread out by scancode once, at compile time: Key::Count where no key is named
constexpr std::array<Key, SDL_NUM_SCANCODES> kKeyOfScancode = [] {
  std::array<Key, SDL_NUM_SCANCODES> keys{};
  keys.fill(Key::Count);
  for (const ScancodeRun& r : kScancodeRuns)
    for (int sc = r.first; sc <= r.last; ++sc)
      keys[static_cast<size_t>(sc)] = static_cast<Key>(static_cast<int>(r.key) + sc - r.first);
  return keys;
}();

}  // namespace

bool keyFromScancode(int sc, Key& out) {
  if (sc < 0 || sc >= SDL_NUM_SCANCODES) return false;
  Key k = kKeyOfScancode[static_cast<size_t>(sc)];
  if (k == Key::Count) return false;
  out = k;
  return true;
}

SdlInput::SdlInput(SDL_Window* window) : window_(window) {
  // pads connected now are announced as added by the first poll, later ones when plugged in
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // phones have an accelerometer; desktops usually do not, and then it stays lying flat
  if (SDL_WasInit(SDL_INIT_SENSOR) || SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    // Takes the first accelerometer found. If there is none or it fails to open, accelerometer_
    // stays null and handle ignores sensor events.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        accelerometer_ = SDL_SensorOpen(i);
        break;
      }
    }
  }
}

// Closes the handles this object opened, so it has to be destroyed while SDL is still running.
SdlInput::~SdlInput() {
  if (accelerometer_) SDL_SensorClose(accelerometer_);
  for (OpenPad& p : pads_) SDL_GameControllerClose(p.pad);
}

bool SdlInput::rumble(float strength, float seconds) {
  const auto low = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 0xffff);
  const auto high = static_cast<Uint16>(low * 2 / 3);
  const auto ms = static_cast<Uint32>(std::max(seconds, 0.f) * 1000);
  bool took = false;
  for (OpenPad& p : pads_)
    if (SDL_GameControllerRumble(p.pad, low, high, ms) == 0) took = true;
  return took;
}

// Takes a device index, which SDL may reassign as pads come and go, and turns it into the instance
// id, which stays the same while the pad is connected. pads_ and the events sent to Input use that
// id.
void SdlInput::openPad(int deviceIndex, Input& input) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  for (OpenPad& p : pads_)
    if (p.id == id) {  // announced twice (at start-up and as it was plugged in)
      // SDL counts opens of the same controller, so this undoes only the second one and the handle
      // kept in pads_ stays usable.
      SDL_GameControllerClose(pad);
      return;
    }
  pads_.push_back({id, pad});
  input.apply(InputEvent::padConnected(id, true));
}

// Takes the instance id, not a device index as openPad does, because that is what SDL's removal
// event carries. The disconnect is applied even when no open pad has this id.
void SdlInput::closePad(int id, Input& input) {
  for (size_t i = 0; i < pads_.size(); ++i)
    if (pads_[i].id == id) {
      SDL_GameControllerClose(pads_[i].pad);
      pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  input.apply(InputEvent::padConnected(id, false));
}

// Reflects a point through the centre of the drawing area: at 640x480, (100, 50) becomes (539,
// 429). Mirroring the result gives the first point back.
vec2 SdlInput::mirrored(vec2 p) const {
  return {static_cast<float>(pixelW_ - 1) - p.x, static_cast<float>(pixelH_ - 1) - p.y};
}

void SdlInput::refreshSize(Input& input) {
  if (!window_) return;
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GetWindowSizeInPixels(window_, &pixelW_, &pixelH_);
  // The window size is fixed up before the pixel size, which falls back on it. With both at least
  // 1, toPixels never divides by zero.
  if (windowW_ < 1) windowW_ = 1;
  if (windowH_ < 1) windowH_ = 1;
  if (pixelW_ < 1) pixelW_ = windowW_;
  if (pixelH_ < 1) pixelH_ = windowH_;
  // Input is told only when the size differs, so calling this on every poll does not report a new
  // size each time.
  if (pixelW_ != input.screenWidth() || pixelH_ != input.screenHeight())
    input.setScreenSize(pixelW_, pixelH_);
}

// Scales window units to pixels and turns y upward. With a 640x360 window over 1280x720 pixels,
// (10, 20) becomes (20, 679), and y 0 lands on the top row, 719.
vec2 SdlInput::toPixels(float x, float y) const {
  float sx = static_cast<float>(pixelW_) / static_cast<float>(windowW_);
  float sy = static_cast<float>(pixelH_) / static_cast<float>(windowH_);
  return {x * sx, static_cast<float>(pixelH_ - 1) - y * sy};
}

// SDL gives finger positions as fractions of the surface, so the window size plays no part: at
// 1280x720, (0.5, 0.25) becomes (640, 539).
vec2 SdlInput::fromNormalized(float x, float y) const {
  return {x * static_cast<float>(pixelW_),
          static_cast<float>(pixelH_ - 1) - y * static_cast<float>(pixelH_)};
}

void SdlInput::poll(Input& input, int64_t, double) {
  refreshSize(input);
  input.setTouchScreen(SDL_GetNumTouchDevices() > 0);
  if (!window_) {
    pixelW_ = windowW_ = input.screenWidth();
    pixelH_ = windowH_ = input.screenHeight();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (hook_) hook_(e);
    handle(input, e);
  }
}

void SdlInput::handle(Input& input, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: {
      InputEvent q;
      q.kind = InputEventKind::Quit;
      input.apply(q);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Key repeats are dropped, so a held key gives one press and one release.
      if (e.key.repeat) return;
      Key k;
      if (keyFromScancode(e.key.keysym.scancode, k))
        input.apply(InputEvent::keyEvent(k, e.type == SDL_KEYDOWN));
      return;
    }
    case SDL_MOUSEMOTION: {
      vec2 p = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // During a mirrored drag only the two touches move; the pointer stays where it was.
      if (mirroring_) {
        vec2 m = mirrored(p);
        input.apply(InputEvent::touch(kMouseFinger, TouchPhase::Moved, p.x, p.y));
        input.apply(InputEvent::touch(kMirrorFinger, TouchPhase::Moved, m.x, m.y));
        return;
      }
      input.apply(InputEvent::pointer(p.x, p.y));
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      vec2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      bool primary = e.button.button == SDL_BUTTON_LEFT;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // a real touch SDL also reports as the mouse is never mirrored
      if (primary && down && !mirroring_ && e.button.which != SDL_TOUCH_MOUSEID &&
          input.getKey(mirrorModifier)) {
        mirroring_ = true;
        vec2 m = mirrored(p);
        input.apply(InputEvent::touch(kMouseFinger, TouchPhase::Began, p.x, p.y));
        input.apply(InputEvent::touch(kMirrorFinger, TouchPhase::Began, m.x, m.y));
        return;
      }
      if (primary && !down && mirroring_) {
        mirroring_ = false;
        vec2 m = mirrored(p);
        input.apply(InputEvent::touch(kMouseFinger, TouchPhase::Ended, p.x, p.y));
        input.apply(InputEvent::touch(kMirrorFinger, TouchPhase::Ended, m.x, m.y));
        return;
      }
      // The position goes first so the button applies there. Buttons beyond the three known ones
      // still move the pointer but press nothing.
      input.apply(InputEvent::pointer(p.x, p.y));
      // SDL numbers left 1, middle 2, right 3; the engine left 0, right 1, middle 2
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b >= 0) input.apply(InputEvent::pointerButton(b, e.type == SDL_MOUSEBUTTONDOWN));
      return;
    }
    case SDL_MOUSEWHEEL: {
      InputEvent w;
      w.kind = InputEventKind::Wheel;
      float y = e.wheel.preciseY;
      // SDL marks the direction as flipped when the system reverses scrolling; negating it gives
      // the same sign for the same wheel motion on each setup.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      w.value = y;
      input.apply(w);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      vec2 p = fromNormalized(e.tfinger.x, e.tfinger.y);
      TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                      : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                               : TouchPhase::Moved;
      // kept clear of the mirrored mouse's ids
      int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
      if (id >= kMouseFinger) id &= 0x0fffffff;
      input.apply(InputEvent::touch(id, ph, p.x, p.y));
      return;
    }
    case SDL_MULTIGESTURE: {
      InputEvent g;
      g.kind = InputEventKind::Gesture;
      g.index = e.mgesture.numFingers;
      vec2 c = fromNormalized(e.mgesture.x, e.mgesture.y);
      // SDL measures the turn on a surface whose y runs down, so its sense is flipped on ours
      g.vec = vec3(c.x, c.y, -glm::degrees(e.mgesture.dTheta));
      // SDL measures the pinch in units of the touch surface; ours are of its diagonal
      g.value = e.mgesture.dDist / glm::sqrt(2.f);
      input.apply(g);
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      openPad(e.cdevice.which, input);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      closePad(e.cdevice.which, input);
      return;
    case SDL_CONTROLLERAXISMOTION: {
      bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      // Only the left stick is read; the right stick and the triggers are ignored.
      if (!x && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
      // SDL's range is -32768 to 32767, so the lowest value would come out just below -1 without
      // the limit.
      float v = std::max(static_cast<float>(e.caxis.value) / 32767.f, -1.f);
      // the dead zone is cut out, so the stick still reaches every value from 0 to 1
      float a = std::abs(v);
      float dz = std::clamp(stickDeadZone, 0.f, 0.95f);
      // With a dead zone of 0.2, 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and -0.6 becomes -0.5. The
      // cap of 0.95 above keeps the divisor from reaching zero.
      v = a <= dz ? 0.f : std::copysign((a - dz) / (1.f - dz), v);
      // SDL's stick y runs down
      input.apply(
          InputEvent::pad(e.caxis.which, x ? PadControl::StickX : PadControl::StickY, x ? v : -v));
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadControl c;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          c = PadControl::South;
          break;
        case SDL_CONTROLLER_BUTTON_B:
          c = PadControl::East;
          break;
        case SDL_CONTROLLER_BUTTON_START:
          c = PadControl::Start;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          c = PadControl::DpadUp;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          c = PadControl::DpadDown;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          c = PadControl::DpadLeft;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          c = PadControl::DpadRight;
          break;
        // Buttons without a PadControl here leave before `c` is read, as it has no value yet.
        default:
          return;
      }
      input.apply(
          InputEvent::pad(e.cbutton.which, c, e.type == SDL_CONTROLLERBUTTONDOWN ? 1.f : 0.f));
      return;
    }
    case SDL_SENSORUPDATE: {
      // Other sensors can report through the same event type, so the instance id has to match the
      // one opened in the constructor.
      if (!accelerometer_ || e.sensor.which != SDL_SensorGetInstanceID(accelerometer_)) return;
      // SDL reports m/s^2 pointing away from the ground; the engine reads g pointing down,
      // so a phone lying screen up reads (0, 0, -1)
      InputEvent a;
      a.kind = InputEventKind::Acceleration;
      // Lying flat, SDL reports about 9.81 on z; dividing by standard gravity and negating gives
      // -1.
      a.vec = -vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY;
      input.apply(a);
      return;
    }
    case SDL_WINDOWEVENT:
      // Refreshed in the middle of the queue too, so later events in the same poll are converted
      // with the new size.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSize(input);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Once this is cleared, a left release that arrives later goes out as an ordinary pointer
        // button event, not as the end of two touches.
        mirroring_ = false;  // its fingers are cancelled with everything else held
        input.apply(InputEvent::focus(false));
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.apply(InputEvent::focus(true));
      return;
    default:
      return;
  }
}

}  // namespace engine
