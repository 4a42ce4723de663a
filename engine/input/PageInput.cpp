// The page's events to input events, kept apart from the browser so the mapping is tested on
// the desktop too.
#include "engine/input/PageInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {

// Turns DOM-style key, mouse, touch, wheel, focus and orientation reports into InputEvents and
// holds them in queue_ until poll applies them in arrival order. Positions pass through toPixels,
// which uses the sizes last given to setCanvasSize at the moment of the report, so a resize must
// be reported before the positions that depend on it. Presses, first touches and known key-downs
// also run gesture, which fires its callback before the event is queued.
bool keyFromDomCode(std::string_view code, Key& out) {
  // Matches the prefix plus exactly one character, relying on Key listing letters, digits and
  // F-keys in unbroken runs: "KeyC" is 'C' - 'A' = 2 past Key::A. "F10" is too long to match, so
  // it needs a row in the table below.
  auto from = [&](std::string_view prefix, char first, char last, Key base) {
    if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return false;
    char c = code.back();
    if (c < first || c > last) return false;
    out = static_cast<Key>(static_cast<int>(base) + (c - first));
    return true;
  };
  if (from("Key", 'A', 'Z', Key::A) || from("Digit", '0', '9', Key::Num0) ||
      from("F", '1', '9', Key::F1))
    return true;
  static constexpr std::array<std::pair<std::string_view, Key>, 37> named{{
      {"F10", Key::F10},
      {"F11", Key::F11},
      {"F12", Key::F12},
      {"Space", Key::Space},
      {"Escape", Key::Escape},
      {"BrowserBack", Key::Escape},  // a phone's or a remote's back key, as the page hears it
      {"Enter", Key::Return},
      {"NumpadEnter", Key::Return},
      {"Tab", Key::Tab},
      {"Backspace", Key::Backspace},
      {"Delete", Key::Delete},
      {"Insert", Key::Insert},
      {"Home", Key::Home},
      {"End", Key::End},
      {"PageUp", Key::PageUp},
      {"PageDown", Key::PageDown},
      {"ArrowLeft", Key::Left},
      {"ArrowRight", Key::Right},
      {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down},
      {"ShiftLeft", Key::LeftShift},
      {"ShiftRight", Key::RightShift},
      {"ControlLeft", Key::LeftCtrl},
      {"ControlRight", Key::RightCtrl},
      {"AltLeft", Key::LeftAlt},
      {"AltRight", Key::RightAlt},
      {"Minus", Key::Minus},
      {"Equal", Key::Equals},
      {"BracketLeft", Key::LeftBracket},
      {"BracketRight", Key::RightBracket},
      {"Semicolon", Key::Semicolon},
      {"Quote", Key::Quote},
      {"Comma", Key::Comma},
      {"Period", Key::Period},
      {"Slash", Key::Slash},
      {"Backslash", Key::Backslash},
      {"Backquote", Key::Backquote},
  }};
  for (const auto& [name, key] : named)
    if (name == code) {
      out = key;
      return true;
    }
  return false;
}

void PageInput::setCanvasSize(vec2 css, glm::ivec2 pixels) {
  // Stored before the early return, since the page size can change while the buffer's does not;
  // the floor of 1 keeps toPixels from dividing by zero.
  css_ = glm::max(css, vec2(1));
  pixels = glm::max(pixels, glm::ivec2(1));
  if (pixels == pixels_) return;
  pixels_ = pixels;
  InputEvent e;
  e.kind = InputEventKind::ScreenSize;
  e.vec = vec3(pixels.x, pixels.y, 0);
  queue_.push_back(e);
}

// Scales, then flips y: with a 400x300 canvas and an 800x600 buffer, (100, 50) becomes (200, 500).
vec2 PageInput::toPixels(vec2 css) const {
  vec2 scale = vec2(pixels_) / css_;
  return {css.x * scale.x, static_cast<float>(pixels_.y) - css.y * scale.y};
}

void PageInput::gesture() {
  if (gestured_) return;
  // Set before the call and even when no callback is assigned, so one assigned later is not run.
  gestured_ = true;
  if (onFirstGesture) onFirstGesture();
}

bool PageInput::key(std::string_view code, bool down, bool repeat) {
  Key k;
  if (!keyFromDomCode(code, k)) return false;
  if (down) gesture();
  // A held key's repeats queue nothing, yet still return true as a known key.
  if (!repeat) queue_.push_back(InputEvent::keyEvent(k, down));
  return true;
}

void PageInput::mouseMove(vec2 css) {
  vec2 p = toPixels(css);
  queue_.push_back(InputEvent::pointer(p.x, p.y));
}

void PageInput::mouseButton(int domButton, bool down, vec2 css) {
  static constexpr int kEngineButton[] = {0, 2, 1};  // the page's middle is 1, its right 2
  if (domButton < 0 || domButton > 2) return;
  if (down) gesture();
  // The pointer moves first, so the button event applies at the place of the click.
  mouseMove(css);
  queue_.push_back(InputEvent::pointerButton(kEngineButton[domButton], down));
}

void PageInput::wheel(double deltaY, int deltaMode) {
  static constexpr double kPerNotch[] = {100.0, 3.0, 1.0};
  // Scrolling down is negative here: a deltaY of 100 in pixel mode gives -1 notch.
  double notches = -deltaY / kPerNotch[std::clamp(deltaMode, 0, 2)];
  InputEvent e;
  e.kind = InputEventKind::Wheel;
  e.value = static_cast<float>(notches);
  queue_.push_back(e);
}

void PageInput::touch(int id, TouchPhase phase, vec2 css) {
  vec2 p = toPixels(css);
  if (phase == TouchPhase::Began) gesture();
  queue_.push_back(InputEvent::touch(id, phase, p.x, p.y));
  // the first finger down is the pointer until it lifts, as a desktop's synthesised mouse is
  if (phase == TouchPhase::Began && pointerTouch_ < 0) {
    pointerTouch_ = id;
    queue_.push_back(InputEvent::pointer(p.x, p.y));
    queue_.push_back(InputEvent::pointerButton(0, true));
  } else if (id == pointerTouch_) {
    queue_.push_back(InputEvent::pointer(p.x, p.y));
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
      queue_.push_back(InputEvent::pointerButton(0, false));
      pointerTouch_ = -1;
    }
  }
}

void PageInput::focus(bool gained) {
  if (!gained) pointerTouch_ = -1;  // losing the focus releases every held state
  queue_.push_back(InputEvent::focus(gained));
}

void PageInput::orientation(double beta, double gamma) {
  constexpr double kDegree = 3.14159265358979323846 / 180;
  double b = beta * kDegree, g = gamma * kDegree;
  InputEvent e;
  e.kind = InputEventKind::Acceleration;
  // Upright (90, 0) gives (0, -1, 0) and flat (0, 0) gives (0, 0, -1); the length is always 1.
  e.vec = vec3(static_cast<float>(std::cos(b) * std::sin(g)), static_cast<float>(-std::sin(b)),
               static_cast<float>(-std::cos(b) * std::cos(g)));
  queue_.push_back(e);
}

void PageInput::poll(Input& input, int64_t, double) {
  input.setTouchScreen(touchScreen_);
  // Nothing called from apply may queue here, as growing the vector would invalidate this loop.
  for (const InputEvent& e : queue_) input.apply(e);
  queue_.clear();
}

}  // namespace engine
