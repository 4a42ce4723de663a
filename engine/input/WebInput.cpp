// The page's input events, through emscripten's html5 callbacks, into PageInput.
#include "engine/input/WebInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Carries browser events from emscripten's C callbacks into a WebInput object. The constructor
// registers the callbacks with `this` as the user pointer, self() turns that pointer back into the
// object, and each callback converts its event and passes it to the object. What a callback
// returns tells the browser whether the event was consumed, so its default action is suppressed.
// The destructor unregisters the same events from the same targets. Canvas sizing runs once at
// construction and again on every window resize.
WebInput& self(void* user) { return *static_cast<WebInput*>(user); }

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  // a key the game reads keeps the page from scrolling or moving the focus with it
  return self(user).key(e->code, down, e->repeat) ? EM_TRUE : EM_FALSE;
}

vec2 at(const EmscriptenMouseEvent* e) {
  return {static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
}

// Serves three event types. Presses and releases are consumed, while moves are left to the page as
// well.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      self(user).mouseButton(e->button, true, at(e));
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      self(user).mouseButton(e->button, false, at(e));
      return EM_TRUE;
    default:
      self(user).mouseMove(at(e));
      return EM_FALSE;
  }
}

// Only vertical travel is used. Its unit varies (pixels, lines or pages), so deltaMode goes along
// with the raw number.
EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* user) {
  self(user).wheel(e->deltaY, static_cast<int>(e->deltaMode));
  return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  // Only four touch events are registered with this callback, so the last branch stands for
  // touchcancel.
  TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                     : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                          : TouchPhase::Canceled;
  for (int i = 0; i < std::min(e->numTouches, 32); ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that merely rest on the screen. Without this skip, a second
    // finger landing would send Began again for the first.
    if (!t.isChanged) continue;
    // the page's ids may be any number; the engine's stay small and positive
    int id = static_cast<int>(t.identifier & 0x3fffffff);
    self(user).touch(id, phase, {static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
  }
  return EM_TRUE;  // no mouse events made up from the touches afterwards
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* user) {
  self(user).focus(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}

// Only hiding is reported. Becoming visible does not by itself mean having the focus; onFocus
// reports that.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  if (e->hidden) self(user).focus(false);
  return EM_FALSE;
}

EM_BOOL onWindowResize(int, const EmscriptenUiEvent*, void* user) {
  self(user).fitCanvas();
  return EM_FALSE;
}

}  // namespace

/// The page's orientation listener hands its readings here (only while `self` listens).
extern "C" EMSCRIPTEN_KEEPALIVE void shmup_page_orientation(void* self, double beta, double gamma) {
  static_cast<WebInput*>(self)->orientation(beta, gamma);
}

WebInput::WebInput(std::string canvas) : canvas_(std::move(canvas)) {
  const char* c = canvas_.c_str();
  const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(win, this, true, onKey);
  emscripten_set_keyup_callback(win, this, true, onKey);
  emscripten_set_mousedown_callback(c, this, true, onMouse);
  // a press that leaves the canvas still ends where the mouse is let go
  emscripten_set_mouseup_callback(win, this, true, onMouse);
  emscripten_set_mousemove_callback(c, this, true, onMouse);
  emscripten_set_wheel_callback(c, this, true, onWheel);
  emscripten_set_touchstart_callback(c, this, true, onTouch);
  emscripten_set_touchmove_callback(c, this, true, onTouch);
  emscripten_set_touchend_callback(c, this, true, onTouch);
  emscripten_set_touchcancel_callback(c, this, true, onTouch);
  emscripten_set_focus_callback(win, this, true, onFocus);
  emscripten_set_blur_callback(win, this, true, onFocus);
  emscripten_set_visibilitychange_callback(this, true, onVisibility);
  emscripten_set_resize_callback(win, this, true, onWindowResize);
  setTouchScreen(EM_ASM_INT({
    return navigator.maxTouchPoints > 0 ||
           (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  }));
  // Tilt: the device's orientation where the browser offers it. A browser without a sensor
  // sends nothing or readings of null, which are no answer; one that asks the player first
  // (Safari) is asked at the first tap, the only place it allows the question.
  EM_ASM(
      {
        var self = $0;
        var Orientation = window.DeviceOrientationEvent;
        if (!Orientation) return;
        function listen() {
          if (Module.shmupOrientation) return;
          Module.shmupOrientation = function(e) {
            if (typeof e.beta != 'number' || typeof e.gamma != 'number') return;
            Module._shmup_page_orientation(self, e.beta, e.gamma);
          };
          window.addEventListener('deviceorientation', Module.shmupOrientation);
        }
        if (typeof Orientation.requestPermission != 'function') return listen();
        function ask() {
          window.removeEventListener('touchend', ask, true);
          window.removeEventListener('click', ask, true);
          Orientation.requestPermission()
              .then(function(answer) {
                if (answer == 'granted') listen();
              })
              .catch(function(){});
        }
        window.addEventListener('touchend', ask, true);
        window.addEventListener('click', ask, true);
      },
      this);
  fitCanvas();
}

WebInput::~WebInput() {
  const char* c = canvas_.c_str();
  const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(win, nullptr, true, nullptr);
  emscripten_set_keyup_callback(win, nullptr, true, nullptr);
  emscripten_set_mousedown_callback(c, nullptr, true, nullptr);
  emscripten_set_mouseup_callback(win, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(c, nullptr, true, nullptr);
  emscripten_set_wheel_callback(c, nullptr, true, nullptr);
  emscripten_set_touchstart_callback(c, nullptr, true, nullptr);
  emscripten_set_touchmove_callback(c, nullptr, true, nullptr);
  emscripten_set_touchend_callback(c, nullptr, true, nullptr);
  emscripten_set_touchcancel_callback(c, nullptr, true, nullptr);
  emscripten_set_focus_callback(win, nullptr, true, nullptr);
  emscripten_set_blur_callback(win, nullptr, true, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
  emscripten_set_resize_callback(win, nullptr, true, nullptr);
  EM_ASM({
    if (Module.shmupOrientation)
      window.removeEventListener('deviceorientation', Module.shmupOrientation);
    Module.shmupOrientation = null;
  });
}

glm::ivec2 WebInput::fitCanvas(const std::string& canvas, vec2* css) {
  double cssW = 1, cssH = 1;
  emscripten_get_element_css_size(canvas.c_str(), &cssW, &cssH);
  // a phone's 3x screen would triple the pixels to shade for little more to see
  double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 2.0);
  // Rounds to whole pixels and keeps at least one, so a canvas with no area on the page still gets
  // a valid buffer. A 640 x 360 canvas at ratio 3 is clamped to ratio 2 and gets 1280 x 720.
  int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  // Setting a canvas's size clears its picture, even when the numbers stay the same.
  emscripten_set_canvas_element_size(canvas.c_str(), w, h);
  if (css) *css = vec2(static_cast<float>(cssW), static_cast<float>(cssH));
  return {w, h};
}

void WebInput::fitCanvas() {
  // Has to be read before setCanvasSize(), or the comparison below would have no old size to
  // compare with.
  glm::ivec2 before = canvasPixels();
  vec2 css(1);
  glm::ivec2 px = fitCanvas(canvas_, &css);
  // Passed on even when the pixel count is unchanged, since the CSS size may have changed alone,
  // as when the ratio changes too.
  setCanvasSize(css, px);
  if (canvasPixels() != before && onResize) onResize(px.x, px.y);
}

bool WebInput::rumble(float strength, float seconds) {
  if (!(strength > 0)) return false;
  const int ms = static_cast<int>(std::max(seconds, 0.f) * 1000);
  // the page may vibrate only after the player touched it; the browser says whether it did
  return EM_ASM_INT(
             {
               if (typeof navigator == 'undefined' || !navigator.vibrate) return 0;
               return navigator.vibrate($0) ? 1 : 0;
             },
             ms) != 0;
}

}  // namespace engine
