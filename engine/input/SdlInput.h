/// SdlInput: the live backend. Pumps SDL's event queue at the start of each frame and turns
/// keyboard, mouse, wheel, touch, accelerometer and window events into input events (pointer
/// and touch positions in pixels from the bottom-left corner), multi-finger gestures and game
/// controllers, picked up and dropped as they come and go. The only place SDL input is used.
///
/// Trying gestures without a touch screen: holding `mirrorModifier` (left shift) while the
/// primary button goes down makes the mouse two fingers, one under the cursor and one mirrored
/// about the window's centre, until the button is released; the mouse is no pointer meanwhile.
#pragma once

#include "engine/input/Input.h"

#include <functional>
#include <vector>

union SDL_Event;
struct SDL_Window;
struct _SDL_Sensor;
struct _SDL_GameController;

namespace engine {

class SdlInput : public InputBackend {
 public:
  /// `window` gives the screen size and the pixel scale; without one the size is left alone.
  explicit SdlInput(SDL_Window* window = nullptr);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void poll(Input& input, int64_t frame, double unscaledTime) override;
  /// Every connected game controller's motors (the low one at full strength, the high one at
  /// two thirds); false when none is connected or none can rumble.
  bool rumble(float strength, float seconds) override;
  /// Translates one SDL event into `input`; poll() calls it for each queued event.
  void handle(Input& input, const SDL_Event& event);
  /// Sees every event before it is translated (the inspector and the window use it).
  void setEventHook(std::function<void(const SDL_Event&)> hook) { hook_ = std::move(hook); }

  Key mirrorModifier = Key::LeftShift;
  /// The touch ids the mirrored mouse fingers use (real fingers' ids stay below 2^31 - 16).
  static constexpr int kMouseFinger = 0x7ffffff0, kMirrorFinger = 0x7ffffff1;
  /// Stick travel below this counts as rest (pads seldom centre exactly).
  float stickDeadZone = 0.2f;

 private:
  void refreshSize(Input& input);
  vec2 toPixels(float x, float y) const;  // window points, top-left origin
  vec2 fromNormalized(float x, float y) const;
  vec2 mirrored(vec2 p) const;
  void openPad(int deviceIndex, Input& input);
  void closePad(int instanceId, Input& input);

  SDL_Window* window_ = nullptr;
  _SDL_Sensor* accelerometer_ = nullptr;
  std::function<void(const SDL_Event&)> hook_;
  struct OpenPad {
    int id;
    _SDL_GameController* pad;
  };
  std::vector<OpenPad> pads_;
  bool mirroring_ = false;
  int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
};

/// The engine key for an SDL scancode; false for keys the engine does not name.
bool keyFromScancode(int scancode, Key& out);

}  // namespace engine
