/// PageInput: the browser's input as the page reports it (DOM key codes, mouse buttons and
/// touches in CSS pixels from the canvas's top-left corner, resizes, focus) turned into the
/// engine's input events: pixels of the drawing buffer from the bottom-left corner, the first
/// finger down standing for the pointer as a desktop mouse would. Events queue as they arrive
/// and apply at the start of the next frame. No browser API is used here (WebInput feeds it).
#pragma once

#include "engine/input/Input.h"

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class PageInput : public InputBackend {
 public:
  /// The canvas's size on the page (CSS pixels) and of its drawing buffer (pixels); queues the
  /// new screen size when the buffer's changes.
  void setCanvasSize(vec2 css, glm::ivec2 pixels);
  glm::ivec2 canvasPixels() const { return pixels_; }

  /// False for a key the engine does not name (the page keeps its default action).
  bool key(std::string_view code, bool down, bool repeat);
  void mouseMove(vec2 css);
  /// `domButton`: 0 left, 1 middle, 2 right, as the page numbers them.
  void mouseButton(int domButton, bool down, vec2 css);
  /// `deltaMode`: 0 pixels, 1 lines, 2 pages; positive `deltaY` scrolls towards the player.
  void wheel(double deltaY, int deltaMode);
  void touch(int id, TouchPhase phase, vec2 css);
  void focus(bool gained);
  /// The page's device has a touch screen (told to the input at the next frame).
  void setTouchScreen(bool has) { touchScreen_ = has; }
  /// The device's orientation as the page reports it (degrees: `beta` front to back, 90 held
  /// upright; `gamma` left to right, positive with the right edge down): queued as the
  /// acceleration of gravity in g, x right, y up the screen, z out of it.
  void orientation(double beta, double gamma);

  /// Called once, inside the first press, tap or key (browsers allow sound only from there).
  std::function<void()> onFirstGesture;

  void poll(Input& input, int64_t frame, double unscaledTime) override;
  size_t pending() const { return queue_.size(); }

 private:
  vec2 toPixels(vec2 css) const;
  void gesture();
  vec2 css_{1, 1};
  glm::ivec2 pixels_{1, 1};
  int pointerTouch_ = -1;  // the touch standing for the pointer, -1 for none
  bool gestured_ = false;
  bool touchScreen_ = false;
  std::vector<InputEvent> queue_;
};

/// The engine key for a DOM KeyboardEvent.code ("KeyA", "ArrowLeft", "Space", ...); false for
/// codes the engine does not name.
bool keyFromDomCode(std::string_view code, Key& out);

}  // namespace engine
