/// InputEvent: one change of input, as a backend reports it (a key went down, the pointer
/// moved) or as an input script line says it. Click, call and quit are commands the app
/// carries out; the input room only hands them on.
#pragma once

#include "engine/input/Keys.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

#include <cstdint>
#include <string>

namespace engine {

enum class InputAxis : uint8_t { Horizontal, Vertical, MouseX, MouseY, MouseScrollWheel, Count };
enum class VirtualButton : uint8_t { Fire1, Fire2, Count };
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };
inline EnumDesc describeEnum(TouchPhase*) {
  return {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}};
}

/// The controls of a game controller the engine reads, named by place (south is A on most
/// pads, east B). Buttons take 0 or 1, the stick's axes -1 to 1 with up and right positive.
enum class PadControl : uint8_t {
  South,
  East,
  Start,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  StickX,
  StickY,
  Count
};

enum class InputEventKind : uint8_t {
  Key,            // key, down
  Button,         // button, down: a virtual button pressed directly (a script, a UI control)
  Axis,           // axis, value: held until changed
  Pointer,        // position: pixels from the bottom-left corner
  PointerButton,  // index 0 primary, 1 secondary, 2 middle; down
  Wheel,          // value: notches, positive away from the user
  Touch,          // index: touch id; phase Began, Moved, Ended or Canceled; position
  Acceleration,   // vec: device acceleration in g
  ScreenSize,     // vec.x, vec.y: width and height in pixels
  Focus,          // down: the window gained (true) or lost (false) the focus
  Gesture,        // index: fingers; value: pinch opening (fraction of the screen's diagonal);
                  // vec: centre x, y in pixels, z: turn in degrees, anticlockwise positive
  Gamepad,        // index: pad id; down: connected (true) or gone (false)
  PadInput,       // index: pad id; control; value
  Click,          // path: a full pointer click on a UI object
  Call,           // path, method ("Component.Method"), argument (may be empty)
  Quit,
  Step,  // value: the frame's step in seconds (a recording of a run whose frames varied)
};

struct InputEvent {
  InputEventKind kind = InputEventKind::Key;
  Key key = Key::Space;
  bool down = false;
  InputAxis axis = InputAxis::Horizontal;
  VirtualButton button = VirtualButton::Fire1;
  int index = 0;
  TouchPhase phase = TouchPhase::Began;
  PadControl control = PadControl::South;
  float value = 0;
  vec3 vec{0};
  std::string path, method, argument;
  int line = 0;  // the script line it came from; 0 for live input

  static InputEvent keyEvent(Key k, bool isDown) {
    InputEvent e;
    e.kind = InputEventKind::Key;
    e.key = k;
    e.down = isDown;
    return e;
  }
  static InputEvent axisValue(InputAxis a, float value) {
    InputEvent e;
    e.kind = InputEventKind::Axis;
    e.axis = a;
    e.value = value;
    return e;
  }
  static InputEvent virtualButton(VirtualButton b, bool isDown) {
    InputEvent e;
    e.kind = InputEventKind::Button;
    e.button = b;
    e.down = isDown;
    return e;
  }
  static InputEvent pointer(float x, float y) {
    InputEvent e;
    e.kind = InputEventKind::Pointer;
    e.vec = {x, y, 0};
    return e;
  }
  static InputEvent pointerButton(int button, bool isDown) {
    InputEvent e;
    e.kind = InputEventKind::PointerButton;
    e.index = button;
    e.down = isDown;
    return e;
  }
  static InputEvent pad(int id, PadControl c, float v) {
    InputEvent e;
    e.kind = InputEventKind::PadInput;
    e.index = id;
    e.control = c;
    e.value = v;
    return e;
  }
  static InputEvent padConnected(int id, bool connected) {
    InputEvent e;
    e.kind = InputEventKind::Gamepad;
    e.index = id;
    e.down = connected;
    return e;
  }
  static InputEvent focus(bool gained) {
    InputEvent e;
    e.kind = InputEventKind::Focus;
    e.down = gained;
    return e;
  }
  static InputEvent touch(int id, TouchPhase p, float x, float y) {
    InputEvent e;
    e.kind = InputEventKind::Touch;
    e.index = id;
    e.phase = p;
    e.vec = {x, y, 0};
    return e;
  }
};

/// The names scripts and game code use: "Horizontal", "Vertical", "Mouse X", "Mouse Y",
/// "Mouse ScrollWheel"; "Fire1", "Fire2". Exact spelling; nothing for an unknown name.
bool axisFromName(std::string_view name, InputAxis& out);
bool buttonFromName(std::string_view name, VirtualButton& out);
/// Script names of a pad's controls: south, east, start, dpad-up, dpad-down, dpad-left,
/// dpad-right, stick-x, stick-y.
bool padControlFromName(std::string_view name, PadControl& out);
std::string_view padControlName(PadControl c);
std::string_view axisName(InputAxis a);
std::string_view buttonName(VirtualButton b);

}  // namespace engine
