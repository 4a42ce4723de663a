/// Input: the state gameplay reads each frame (axes, virtual buttons, keys, pointer, touches,
/// device acceleration, screen size, the on-screen touch pad), fed by a backend (SDL or an
/// input script) at the start of every frame. "Down" and "up" read true only in the frame the
/// change arrived in; held states and axes last until changed.
///
///   auto& in = Input::current();
///   if (in.getKeyDown(Key::Escape)) ...;
///   float h = in.getAxis("Horizontal");
///
/// Desktop mapping, the same for every backend (so scripted key presses steer like real ones):
///   Horizontal: left / a = -1, right / d = +1;  Vertical: down / s = -1, up / w = +1
///   (added to the axis value set directly, clamped to [-1, 1]);
///   Fire1: pointer button 0, lctrl, z;  Fire2: pointer button 1, lalt, x.
///   Game controllers (any number connected, up to kMaxPads read): the left stick and the
///   d-pad add to Horizontal and Vertical, south and east buttons hold Fire1 and Fire2, and
///   start presses escape.
///   Space is not a fire button: scenes read it as a key of its own.
///   Mouse X / Mouse Y: pointer motion this frame x 0.1 per pixel; Mouse ScrollWheel: 0.1 per
///   wheel notch (a two-finger pinch opening counts as wheel forward); plus any value set
///   directly.
#pragma once

#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Keys.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Input;
class InputRecorder;

/// Where input comes from. Polled once at the start of every frame.
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  /// Applies to `input` every event due before frame `frame` runs; `unscaledTime` is the
  /// unscaled clock at the frame's start.
  virtual void poll(Input& input, int64_t frame, double unscaledTime) = 0;
  /// Runs the device's vibration at `strength` (0..1) for `seconds`; false where the backend
  /// has none to run (a script, a desktop without a game controller).
  virtual bool rumble(float strength, float seconds) {
    (void)strength;
    (void)seconds;
    return false;
  }
};

/// One finger on the screen. A record, so components that keep the last touch they read
/// show it in the dump and the inspector.
struct Touch {
  ENGINE_RECORD(Touch)
  int id = 0;
  vec2 position{0};  // pixels from the bottom-left corner
  vec2 delta{0};     // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

/// The on-screen stick's state: a UI control sets the drag direction, the game queries the
/// eased direction.
class TouchPad {
 public:
  /// The current drag as a direction (x right, y up the screen); longer vectors are cut to
  /// length 1, zero when the pad is released.
  void setDrag(vec2 direction);
  vec2 drag() const { return drag_; }
  /// Moves the eased direction towards the drag by at most `smoothing` and returns it.
  vec2 direction();
  vec2 current() const { return current_; }
  void reset() { drag_ = current_ = vec2(0); }
  float smoothing = 0.1f;

 private:
  vec2 drag_{0}, current_{0};
};

/// This frame's multi-finger gesture as the platform reports it (SDL's multi-gesture): zero
/// fingers when there was none.
struct Gesture {
  int fingers = 0;
  vec2 centre{0};      // pixels from the bottom-left corner
  float pinch = 0;     // opening, as a fraction of the screen's diagonal; negative closing
  float rotation = 0;  // degrees this frame, anticlockwise positive
};

/// How a pilot hands back: one that yields to the player is removed at the player's first key,
/// pointer press or touch, what it held is let go and `onYield` runs (a demo going back to its
/// menu).
struct PilotOptions {
  bool yieldToPlayer = false;
  std::function<void()> onYield;
};

class Input : public System {
 public:
  static constexpr int kOrder = order::kInput;
  Input();
  ~Input() override;

  /// The current world's input.
  static Input& current();

  // feeding
  void setBackend(std::unique_ptr<InputBackend> backend);
  InputBackend* backend() const { return backend_.get(); }
  /// Hands the backend over (to be wrapped by another); the input has none until it is set.
  std::unique_ptr<InputBackend> releaseBackend() { return std::move(backend_); }

  /// A pilot plays in the player's place (--autopilot, a title screen's demo). It is polled
  /// each frame after the backend, so the player's own input still arrives and the pilot sets
  /// its states over it. nullptr removes the pilot (what it held is let go).
  void setPilot(std::unique_ptr<InputBackend> pilot, PilotOptions options = {});
  InputBackend* pilot() const { return pilot_.get(); }
  /// True in a frame in which the backend (the player, not the pilot) pressed a key or a
  /// pointer button, or touched the screen.
  bool playerActed() const { return playerActed_; }
  /// Starts a frame: clears the edges of the last one, ages touches. The Input phase of the
  /// world's frame calls it and then polls the backend.
  void beginFrame();
  void apply(const InputEvent& e);
  /// Called in order for each click, call and quit command as it is applied.
  void setCommandHandler(std::function<void(const InputEvent&)> handler) {
    commandHandler_ = std::move(handler);
  }
  /// From now on every event the backend applies (not those game code applies itself) and
  /// every change of the screen size go to `recorder` as well; nullptr stops recording.
  void setRecorder(std::unique_ptr<InputRecorder> recorder);
  InputRecorder* recorder() const { return recorder_.get(); }
  /// A new attempt at `scene` begins (it is about to be built, or a stage restarts in place):
  /// the recorder keeps a recording of its own from the next frame, the old one dropped.
  void beginAttempt(std::string_view scene);
  /// This frame's commands, in the order they arrived.
  const std::vector<InputEvent>& commands() const { return commands_; }
  bool quitRequested() const { return quit_; }
  void onPhase(Phase phase) override;

  // axes and virtual buttons
  float getAxis(InputAxis a) const;
  /// 0 and one warning per unknown name.
  float getAxis(std::string_view name) const;
  bool getButton(VirtualButton b) const { return buttonHeld_[idx(b)]; }
  bool getButtonDown(VirtualButton b) const { return buttonDown_[idx(b)]; }
  bool getButtonUp(VirtualButton b) const { return buttonUp_[idx(b)]; }
  /// False and one warning per unknown name.
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;

  // keys
  bool getKey(Key k) const { return keyHeld_[idx(k)]; }
  bool getKeyDown(Key k) const { return keyDown_[idx(k)]; }
  bool getKeyUp(Key k) const { return keyUp_[idx(k)]; }
  /// An empty name reads false quietly; an unknown one reads false with one warning.
  bool getKey(std::string_view name) const;
  bool getKeyDown(std::string_view name) const;
  bool getKeyUp(std::string_view name) const;
  bool anyKey() const;

  // pointer (mouse, or a touch the platform reports as the pointer)
  vec2 pointerPosition() const { return pointer_; }
  vec2 pointerDelta() const { return pointerMotion_; }
  /// Buttons 0 primary, 1 secondary, 2 middle; other numbers read false.
  bool getPointerButton(int b) const { return okButton(b) && pointerHeld_[b]; }
  bool getPointerButtonDown(int b) const { return okButton(b) && pointerDown_[b]; }
  bool getPointerButtonUp(int b) const { return okButton(b) && pointerUp_[b]; }

  // touches, in the order they began
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// Index from 0 to touchCount() - 1; other indices give a blank touch.
  const Touch& getTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  /// The multi-finger gesture of this frame (summed when the platform reported several).
  const Gesture& gesture() const { return gesture_; }
  /// Gesture pinch to "Mouse ScrollWheel" notches per unit of the diagonal.
  float pinchWheelNotches = 20.f;

  // game controllers
  static constexpr int kMaxPads = 4;
  int padCount() const;
  /// True in the frame the window lost the focus (every held state is released then).
  bool focusLost() const { return focusLost_; }
  bool focused() const { return focused_; }

  vec3 acceleration() const { return acceleration_; }
  /// True once a tilt sensor has answered: an acceleration has arrived from the platform
  /// (a desktop without one, or a browser that offers none, never sends any).
  bool tiltAnswered() const { return tiltAnswered_; }

  /// The platform has a touch screen (set by the backend), or a finger has touched it.
  bool touchScreen() const { return touchScreen_; }
  void setTouchScreen(bool has) { touchScreen_ = touchScreen_ || has; }
  /// True once the player (the backend, not a pilot) has pressed a key.
  bool keyboardUsed() const { return keyboardUsed_; }
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void setScreenSize(int width, int height);

  TouchPad& touchPad() { return touchPad_; }

  /// Pointer motion to "Mouse X"/"Mouse Y" per pixel, and wheel notches to "Mouse ScrollWheel".
  float pointerAxisScale = 0.1f;
  float wheelAxisScale = 0.1f;

  /// Forgets every held state, set axis and touch (e.g. when the window loses focus).
  void releaseAll();

  /// Vibrates the player's device through the backend (a game controller's motors, a phone's
  /// vibrator): `strength` 0..1 and `seconds` up to kMaxRumble are clamped, anything not a
  /// positive number does nothing. Each request is logged ("rumble: 0.60 for 0.25 s"), with
  /// "(no device)" where the backend has none, so a headless run shows what a phone would do.
  /// True when a device took it.
  bool rumble(float strength, float seconds);
  static constexpr float kMaxRumble = 2.f;

 private:
  template <class E>
  static constexpr size_t idx(E e) {
    return static_cast<size_t>(e);
  }
  static constexpr size_t kAxes = static_cast<size_t>(InputAxis::Count);
  static constexpr size_t kButtons = static_cast<size_t>(VirtualButton::Count);
  static bool okButton(int b) { return b >= 0 && b < 3; }
  void refreshButtons();
  void applyEvent(const InputEvent& e);
  void warnOnce(std::string_view what, std::string_view name) const;
  Touch* findTouch(int id);
  struct Pad {
    int id = -1;  // -1: a free slot
    std::array<float, static_cast<size_t>(PadControl::Count)> value{};
  };
  Pad* findPad(int id, bool add);
  void dropPad(Pad& pad);
  float padAxis(PadControl stick, PadControl neg, PadControl pos) const;
  bool padHeld(PadControl c) const;
  void applyPad(const InputEvent& e);

  std::unique_ptr<InputBackend> backend_;
  std::unique_ptr<InputRecorder> recorder_;
  int64_t pollFrame_ = -1;  // the frame being polled, -1 outside the backend's poll
  int applyDepth_ = 0;      // applies inside an apply (a release of all) are not recorded
  std::unique_ptr<InputBackend> pilot_;
  PilotOptions pilotOptions_;
  bool playerActed_ = false;
  std::function<void(const InputEvent&)> commandHandler_;
  std::vector<InputEvent> commands_;
  bool quit_ = false;

  std::array<float, kAxes> axisSet_{};
  std::array<bool, kButtons> buttonSet_{}, buttonHeld_{}, buttonDown_{}, buttonUp_{};
  std::array<bool, kKeyCount> keyHeld_{}, keyDown_{}, keyUp_{};
  vec2 pointer_{0}, pointerMotion_{0};
  float wheel_ = 0;
  std::array<bool, 3> pointerHeld_{}, pointerDown_{}, pointerUp_{};
  std::vector<Touch> touches_;
  struct TouchTrack {
    vec2 frameStart{0};
    bool endPending = false;
    TouchPhase endPhase = TouchPhase::Ended;
  };
  std::vector<TouchTrack> tracks_;  // parallel to touches_
  // id -> index in touches_ of each live (not ended) touch: a frame with many touches looks
  // each up in constant time; rebuilt only when touches leave the list
  std::unordered_map<int, size_t> liveTouch_;
  void reindexTouches();
  vec3 acceleration_{0, 0, -1};  // a device lying flat, screen up
  bool tiltAnswered_ = false, touchScreen_ = false, keyboardUsed_ = false;
  int screenW_ = 1280, screenH_ = 720;
  TouchPad touchPad_;
  Gesture gesture_;
  std::array<Pad, kMaxPads> pads_{};
  bool padStart_ = false;  // a pad's start holds escape
  bool focusLost_ = false, focused_ = true;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
