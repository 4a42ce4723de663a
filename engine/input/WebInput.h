/// WebInput: the browser's live input. Listens to the page's keys (on the window, so a key
/// works wherever the page has the focus), the canvas's mouse, wheel and touches, the window's
/// size, focus and visibility, and hands them to PageInput. The only place the page's input
/// events are read; built into the browser version only.
#pragma once

#include "engine/input/PageInput.h"

#include <functional>
#include <string>

namespace engine {

class WebInput : public PageInput {
 public:
  /// `canvas`: the CSS selector of the canvas the game draws on ("#canvas").
  explicit WebInput(std::string canvas);
  ~WebInput() override;
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  /// Sizes the canvas's drawing buffer to its place on the page (times the device's pixel
  /// ratio, at most 2) and reports a changed size to the input and to `onResize`.
  void fitCanvas();
  /// Sizes `canvas`'s drawing buffer so; returns its pixels and puts its CSS size in *css.
  static glm::ivec2 fitCanvas(const std::string& canvas, vec2* css);
  std::function<void(int width, int height)> onResize;
  /// The browser's vibration (navigator.vibrate), where the device has it: phones do,
  /// desktops and some browsers do not. Strength is all or nothing there.
  bool rumble(float strength, float seconds) override;

  const std::string& canvas() const { return canvas_; }

 private:
  std::string canvas_;
};

}  // namespace engine
