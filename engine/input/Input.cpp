// Input state: per-frame edges, the desktop mapping to axes and virtual buttons, touches.
#include "engine/input/Input.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/math/Random.h"
#include "engine/reflect/TypeOf.h"

#include <algorithm>

namespace engine {

namespace {

// Turns a stream of input events into state gameplay can read for one frame. In the Input phase,
// onPhase() clears last frame's edges, polls the backend, notes whether the player acted, polls or
// retires the pilot, then closes the recorder's frame. Sources feed state through apply(), which
// records what a poll delivers and passes it to applyEvent(). Virtual buttons are derived at once
// from keys, pointer, pads and directly set values, so a change to those sources must be followed
// by refreshButtons(). Axes are combined only when read.
constexpr std::string_view kAxisNames[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y",
                                           "Mouse ScrollWheel"};
constexpr std::string_view kButtonNames[] = {"Fire1", "Fire2"};
constexpr std::string_view kPadControlNames[] = {"south",      "east",      "start",
                                                 "dpad-up",    "dpad-down", "dpad-left",
                                                 "dpad-right", "stick-x",   "stick-y"};

// Entry b of the table below belongs to virtual button b, as refreshButtons() indexes it by the
// enum's value; a new virtual button needs an entry here and in kPadButton.
struct ButtonMap {
  Key keys[2];
  int pointerButton;
};
constexpr ButtonMap kButtonMap[] = {{{Key::LeftCtrl, Key::Z}, 0}, {{Key::LeftAlt, Key::X}, 1}};

// getTouch() returns a reference, so a bad index needs an object that outlives the call.
const Touch kNoTouch{};

}  // namespace

// The position of a name in its table is the enum's value, so the tables must keep the order of
// their enums. On an unknown name `out` is left unset.
bool axisFromName(std::string_view name, InputAxis& out) {
  for (size_t i = 0; i < std::size(kAxisNames); ++i)
    if (name == kAxisNames[i]) {
      out = static_cast<InputAxis>(i);
      return true;
    }
  return false;
}

bool buttonFromName(std::string_view name, VirtualButton& out) {
  for (size_t i = 0; i < std::size(kButtonNames); ++i)
    if (name == kButtonNames[i]) {
      out = static_cast<VirtualButton>(i);
      return true;
    }
  return false;
}

bool padControlFromName(std::string_view name, PadControl& out) {
  for (size_t i = 0; i < std::size(kPadControlNames); ++i)
    if (name == kPadControlNames[i]) {
      out = static_cast<PadControl>(i);
      return true;
    }
  return false;
}

std::string_view padControlName(PadControl c) {
  auto i = static_cast<size_t>(c);
  // A value past the table falls back to the first name rather than reading beyond the end.
  return i < std::size(kPadControlNames) ? kPadControlNames[i] : "south";
}

std::string_view axisName(InputAxis a) { return kAxisNames[static_cast<size_t>(a)]; }
std::string_view buttonName(VirtualButton b) { return kButtonNames[static_cast<size_t>(b)]; }

void Touch::describe(Describe<Touch>& d) {
  d.field("id", &Touch::id)
      .field("position", &Touch::position)
      .field("delta", &Touch::delta)
      .field("phase", &Touch::phase);
}

// Only the excess length is cut: (3, 4) has length 5 and becomes (0.6, 0.8), while (0.3, 0) stays
// a gentle push.
void TouchPad::setDrag(vec2 d) {
  float len = glm::length(d);
  drag_ = len > 1.f ? d / len : d;
}

// Each call advances the easing, so two calls in one frame move it twice; current() reads without
// moving. With smoothing 0.1 and a drag from rest to (1, 0), the first call gives (0.1, 0), the
// second (0.2, 0).
vec2 TouchPad::direction() {
  vec2 diff = drag_ - current_;
  float len = glm::length(diff);
  float step = std::max(smoothing, 0.f);
  // The last step lands exactly on the drag. The test also catches a length of zero, which would
  // otherwise be a division by zero.
  current_ = len <= step ? drag_ : current_ + diff / len * step;
  return current_;
}

Input::Input() {
  touches_.reserve(16);
  tracks_.reserve(16);
  commands_.reserve(8);
}
// Defined here because the header only forward-declares InputRecorder, and destroying the
// unique_ptr needs the complete type.
Input::~Input() = default;

Input& Input::current() { return World::current().system<Input>(); }

void Input::setBackend(std::unique_ptr<InputBackend> backend) { backend_ = std::move(backend); }

void Input::setRecorder(std::unique_ptr<InputRecorder> recorder) {
  recorder_ = std::move(recorder);
}

void Input::beginAttempt(std::string_view scene) {
  // The random generator's state goes along with the scene, so the recording knows the state the
  // attempt started from.
  if (recorder_) recorder_->beginAttempt(std::string(scene), Random::global().state());
}

void Input::onPhase(Phase phase) {
  if (phase != Phase::Input) return;
  beginFrame();
  Clock& c = world().clock();
  if (backend_) {
    // A pollFrame_ of 0 or more is what makes apply() record; it is set only around the polling so
    // events applied at other times stay out of the recording.
    pollFrame_ = c.frameCount();
    backend_->poll(*this, c.frameCount(), c.unscaledTime());
    // Taken after the poll, so a size change that arrived in this frame is included.
    if (recorder_) recorder_->screen(pollFrame_, screenW_, screenH_);
    pollFrame_ = -1;
  }
  // Worked out between the two polls, so the pilot's own presses never count as the player's. It
  // looks at new presses, not held keys; a pad's start counts because refreshButtons() shows it as
  // escape.
  playerActed_ = false;
  for (bool k : keyDown_) playerActed_ = playerActed_ || k;
  keyboardUsed_ = keyboardUsed_ || playerActed_;  // no press of the pointer or a finger yet
  for (bool b : pointerDown_) playerActed_ = playerActed_ || b;
  for (const Touch& t : touches_) playerActed_ = playerActed_ || t.phase == TouchPhase::Began;
  if (pilot_) {
    // what the pilot does is recorded as the backend's is: a recording replays without it
    pollFrame_ = c.frameCount();
    if (playerActed_ && pilotOptions_.yieldToPlayer) {
      // the pilot is taken out before anything else runs, so the hand-over may set a new one
      std::unique_ptr<InputBackend> gone = std::move(pilot_);
      // Moved out before the options are reset, as the callback may call setPilot() and overwrite
      // them. The old pilot itself lives in `gone` until this block ends.
      std::function<void()> onYield = std::move(pilotOptions_.onYield);
      pilotOptions_ = {};
      // Runs with pollFrame_ still set, so the releases it applies are recorded. The player's
      // press is let go as well, but its down edge can still be read this frame.
      releaseAll();
      // Cleared before the callback, so what the callback applies is not recorded as polled input.
      pollFrame_ = -1;
      if (onYield) onYield();
    } else {
      pilot_->poll(*this, c.frameCount(), c.unscaledTime());
      pollFrame_ = -1;
    }
  }
  if (recorder_) recorder_->endFrame();
}

void Input::setPilot(std::unique_ptr<InputBackend> pilot, PilotOptions options) {
  // nothing the old pilot held stays held for the next one, or for the player
  if (pilot_) releaseAll();
  pilot_ = std::move(pilot);
  pilotOptions_ = pilot_ ? std::move(options) : PilotOptions{};
}

// Must run before the frame's events are applied, or it would wipe their edges. Held states and
// directly set axes are left alone and carry over.
void Input::beginFrame() {
  buttonDown_.fill(false);
  buttonUp_.fill(false);
  keyDown_.fill(false);
  keyUp_.fill(false);
  pointerDown_.fill(false);
  pointerUp_.fill(false);
  pointerMotion_ = vec2(0);
  wheel_ = 0;
  gesture_ = Gesture{};
  focusLost_ = false;
  commands_.clear();
  // touches that ended last frame are gone now; the rest stand still until they move
  size_t w = 0;
  // Compacts both vectors in place with the same moves, which keeps the order of the touches and
  // keeps tracks_ parallel to touches_.
  for (size_t i = 0; i < touches_.size(); ++i) {
    TouchPhase p = touches_[i].phase;
    if (p == TouchPhase::Ended || p == TouchPhase::Canceled) continue;
    touches_[w] = touches_[i];
    tracks_[w] = tracks_[i];
    ++w;
  }
  bool removed = w != touches_.size();
  touches_.resize(w);
  tracks_.resize(w);
  // Removal shifts the later touches down, so the stored indices are stale; without a removal they
  // still hold.
  if (removed) reindexTouches();
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    TouchTrack& k = tracks_[i];
    t.delta = vec2(0);
    k.frameStart = t.position;
    // a touch that began and ended within one frame shows its begin first, then its end
    if (k.endPending) {
      // A tap that begins and ends in frame N reads Began in N and Ended in N + 1, and leaves the
      // list at the start of N + 2.
      t.phase = k.endPhase;
      k.endPending = false;
    } else {
      t.phase = TouchPhase::Stationary;
    }
  }
}

// The pointer goes into touches_ and is good only until that vector grows or shrinks.
Touch* Input::findTouch(int id) {
  auto it = liveTouch_.find(id);
  if (it == liveTouch_.end()) return nullptr;
  Touch& t = touches_[it->second];  // one that ended at the frame's start has not left yet
  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled ? nullptr : &t;
}

// Ended touches are skipped because their id may already belong to a new touch later in the list.
void Input::reindexTouches() {
  liveTouch_.clear();
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].phase != TouchPhase::Ended && touches_[i].phase != TouchPhase::Canceled)
      liveTouch_[touches_[i].id] = i;
}

void Input::apply(const InputEvent& e) {
  // what the backend applies is what a replay must apply; what follows from it is not
  if (recorder_ && pollFrame_ >= 0 && applyDepth_ == 0) recorder_->record(pollFrame_, e);
  // Counts nesting for as long as applyEvent() runs. Losing the focus, for example, calls
  // releaseAll(), which applies key releases at depth 1; they are not recorded, since replaying
  // the focus event produces them again.
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(++x) {}
    ~Depth() { --d; }
  } depth(applyDepth_);
  applyEvent(e);
}

void Input::applyEvent(const InputEvent& e) {
  switch (e.kind) {
    case InputEventKind::Key: {
      size_t k = idx(e.key);
      if (k >= keyHeld_.size()) return;
      // Edges come from changes only, so a repeated down for a held key gives no second edge. A
      // press and release within one frame set both edges and leave the key not held.
      if (e.down && !keyHeld_[k]) keyDown_[k] = true;
      if (!e.down && keyHeld_[k]) keyUp_[k] = true;
      keyHeld_[k] = e.down;
      refreshButtons();
      return;
    }
    case InputEventKind::Button:
      // One source among several: clearing it does not release the button while a key, pointer
      // button or pad still holds it.
      buttonSet_[idx(e.button)] = e.down;
      refreshButtons();
      return;
    case InputEventKind::Axis:
      axisSet_[idx(e.axis)] = e.value;
      return;
    case InputEventKind::Pointer: {
      vec2 p(e.vec.x, e.vec.y);
      // Summed over the frame's events: from x = 10 to 15 and then 12 gives a motion of 2.
      pointerMotion_ += p - pointer_;
      pointer_ = p;
      return;
    }
    case InputEventKind::PointerButton: {
      if (!okButton(e.index)) return;
      auto b = static_cast<size_t>(e.index);
      if (e.down && !pointerHeld_[b]) pointerDown_[b] = true;
      if (!e.down && pointerHeld_[b]) pointerUp_[b] = true;
      pointerHeld_[b] = e.down;
      refreshButtons();
      return;
    }
    case InputEventKind::Wheel:
      wheel_ += e.value;
      return;
    case InputEventKind::Touch: {
      vec2 p(e.vec.x, e.vec.y);
      Touch* t = findTouch(e.index);
      if (e.phase == TouchPhase::Began) {
        if (t) {
          // a second begin for a live id: the platform lost the end; start the touch afresh
          size_t i = static_cast<size_t>(t - touches_.data());
          touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
          tracks_.erase(tracks_.begin() + static_cast<std::ptrdiff_t>(i));
          reindexTouches();
        }
        touchScreen_ = true;
        touches_.push_back({e.index, p, vec2(0), TouchPhase::Began});
        tracks_.push_back({p, false, TouchPhase::Ended});
        liveTouch_[e.index] = touches_.size() - 1;
        return;
      }
      if (!t) {
        warnOnce("touch without a begin", std::to_string(e.index));
        return;
      }
      TouchTrack& k = tracks_[static_cast<size_t>(t - touches_.data())];
      t->position = p;
      // Measured from the frame's start, not from the previous event: a touch starting the frame
      // at x = 100 that moves to 110 and then 125 has a delta of 25.
      t->delta = p - k.frameStart;
      if (e.phase == TouchPhase::Moved) {
        // Began stays for the whole first frame so readers can't miss it; the move still shows in
        // position and delta.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      } else if (t->phase == TouchPhase::Began) {
        // The end is held back until the next beginFrame(), so the begin is seen first.
        k.endPending = true;
        k.endPhase = e.phase == TouchPhase::Canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      } else {
        t->phase = e.phase == TouchPhase::Canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        // Leaves the map at once, so the same id may begin again this frame, while the ended touch
        // stays listed until the next beginFrame().
        liveTouch_.erase(e.index);
      }
      return;
    }
    case InputEventKind::Acceleration:
      acceleration_ = e.vec;
      tiltAnswered_ = true;
      return;
    case InputEventKind::ScreenSize:
      setScreenSize(static_cast<int>(e.vec.x), static_cast<int>(e.vec.y));
      return;
    case InputEventKind::Focus:
      focused_ = e.down;
      if (!e.down) {
        // keys released while another window had the focus would otherwise stay held
        releaseAll();
        focusLost_ = true;
      }
      return;
    case InputEventKind::Gesture: {
      // Several reports in one frame merge: the largest finger count, the latest centre, and the
      // sums of pinch and rotation.
      gesture_.fingers = std::max(gesture_.fingers, e.index);
      gesture_.centre = vec2(e.vec.x, e.vec.y);
      gesture_.pinch += e.value;
      gesture_.rotation += e.vec.z;
      // With the default of 20 notches, opening by 0.05 of the diagonal counts as one notch.
      if (e.index == 2) wheel_ += e.value * pinchWheelNotches;
      return;
    }
    case InputEventKind::Gamepad:
      if (e.down) {
        if (!findPad(e.index, true)) warnOnce("more game controllers than read", "");
      } else if (Pad* p = findPad(e.index, false)) {
        dropPad(*p);
      }
      return;
    case InputEventKind::PadInput:
      applyPad(e);
      return;
    case InputEventKind::Step:  // the runner reads steps from the script itself
      return;
    case InputEventKind::Quit:
      // Stays set, as beginFrame() doesn't clear it, and the event goes on to be queued and handed
      // over like the other commands.
      quit_ = true;
      [[fallthrough]];
    case InputEventKind::Click:
    case InputEventKind::Call:
      commands_.push_back(e);
      if (commandHandler_) commandHandler_(e);
      return;
  }
}

// The whole array is searched for the id before a free slot is taken, so a connected pad is not
// given a second one. Null means the id is unknown or, when adding, that all slots are in use.
Input::Pad* Input::findPad(int id, bool add) {
  for (Pad& p : pads_)
    if (p.id == id) return &p;
  if (!add) return nullptr;
  for (Pad& p : pads_)
    if (p.id < 0) {
      p.id = id;
      p.value.fill(0);
      return &p;
    }
  return nullptr;
}

void Input::dropPad(Pad& pad) {
  pad.id = -1;
  pad.value.fill(0);
  // With the values zeroed, this gives up edges to whatever only this pad was holding.
  refreshButtons();
}

void Input::applyPad(const InputEvent& e) {
  // Input from a pad that was not announced still claims a slot.
  Pad* p = findPad(e.index, true);
  if (!p) {
    warnOnce("more game controllers than read", "");
    return;
  }
  auto c = static_cast<size_t>(e.control);
  if (c >= p->value.size()) return;
  bool stick = e.control == PadControl::StickX || e.control == PadControl::StickY;
  // Sticks keep their analogue value; other controls snap to 0 or 1, so 0.6 reads as pressed and
  // 0.5 does not.
  p->value[c] = stick ? std::clamp(e.value, -1.f, 1.f) : (e.value > 0.5f ? 1.f : 0.f);
  refreshButtons();
}

bool Input::padHeld(PadControl c) const {
  for (const Pad& p : pads_)
    if (p.id >= 0 && p.value[idx(c)] > 0.5f) return true;
  return false;
}

// Adds up the connected pads without a limit; getAxis() clamps the total. A stick at 0.5 with
// d-pad right held gives 1.5 here.
float Input::padAxis(PadControl stick, PadControl neg, PadControl pos) const {
  float v = 0;
  for (const Pad& p : pads_)
    if (p.id >= 0) v += p.value[idx(stick)] + p.value[idx(pos)] - p.value[idx(neg)];
  return v;
}

int Input::padCount() const {
  int n = 0;
  for (const Pad& p : pads_) n += p.id >= 0;
  return n;
}

void Input::refreshButtons() {
  // a pad's start is the escape key: pressing it shows the same edges
  bool start = padHeld(PadControl::Start);
  // Acts only when start changes. Copying its state on every refresh would release an escape held
  // on the keyboard.
  if (start != padStart_) {
    padStart_ = start;
    size_t esc = idx(Key::Escape);
    if (start && !keyHeld_[esc]) keyDown_[esc] = true;
    if (!start && keyHeld_[esc]) keyUp_[esc] = true;
    keyHeld_[esc] = start;
  }
  constexpr PadControl kPadButton[] = {PadControl::South, PadControl::East};
  for (size_t b = 0; b < buttonHeld_.size(); ++b) {
    const ButtonMap& m = kButtonMap[b];
    bool held = buttonSet_[b] || keyHeld_[idx(m.keys[0])] || keyHeld_[idx(m.keys[1])] ||
                pointerHeld_[static_cast<size_t>(m.pointerButton)] || padHeld(kPadButton[b]);
    // Edges follow the combined state: with Z held, pressing left ctrl gives no new Fire1 down,
    // and the up edge comes only when the last source lets go.
    if (held && !buttonHeld_[b]) buttonDown_[b] = true;
    if (!held && buttonHeld_[b]) buttonUp_[b] = true;
    buttonHeld_[b] = held;
  }
}

float Input::getAxis(InputAxis a) const {
  float set = axisSet_[idx(a)];
  // Opposite keys cancel out, and two keys for the same direction count once. The clamp comes
  // last, so a set value of 0.5 plus a held D reads 1, and 0.5 plus a held A reads -0.5.
  auto keys = [&](Key neg1, Key neg2, Key pos1, Key pos2, float pad) {
    float v = pad;
    if (keyHeld_[idx(pos1)] || keyHeld_[idx(pos2)]) v += 1;
    if (keyHeld_[idx(neg1)] || keyHeld_[idx(neg2)]) v -= 1;
    return std::clamp(set + v, -1.f, 1.f);
  };
  switch (a) {
    case InputAxis::Horizontal:
      return keys(Key::Left, Key::A, Key::Right, Key::D,
                  padAxis(PadControl::StickX, PadControl::DpadLeft, PadControl::DpadRight));
    case InputAxis::Vertical:
      return keys(Key::Down, Key::S, Key::Up, Key::W,
                  padAxis(PadControl::StickY, PadControl::DpadDown, PadControl::DpadUp));
    case InputAxis::MouseX:
      // Not clamped, unlike the steering axes: 30 pixels of motion at the default scale read as 3.
      return set + pointerMotion_.x * pointerAxisScale;
    case InputAxis::MouseY:
      return set + pointerMotion_.y * pointerAxisScale;
    case InputAxis::MouseScrollWheel:
      return set + wheel_ * wheelAxisScale;
    case InputAxis::Count:
      break;
  }
  return 0;
}

// Const because the getters that call it are, hence the mutable warned_. Entries have the form
// "what:name", and the pieces are matched by length and position.
void Input::warnOnce(std::string_view what, std::string_view name) const {
  // compared in place: a bad name read every frame must not allocate every frame
  for (const std::string& w : warned_) {
    if (w.size() == what.size() + 1 + name.size() && w.compare(0, what.size(), what) == 0 &&
        w[what.size()] == ':' && w.compare(what.size() + 1, name.size(), name) == 0)
      return;
  }
  warned_.push_back(std::string(what) + ":" + std::string(name));
  log::warning("input: {} \"{}\"", what, name);
}

float Input::getAxis(std::string_view name) const {
  InputAxis a;
  if (axisFromName(name, a)) return getAxis(a);
  warnOnce("unknown axis", name);
  return 0;
}

// Each by-name getter parses the name and forwards to the overload taking the enum, so both forms
// give the same answer.
#define ENGINE_INPUT_BY_NAME(fn, parse, Enum, what) \
  bool Input::fn(std::string_view name) const {     \
    Enum v;                                         \
    if (parse(name, v)) return fn(v);               \
    warnOnce(what, name);                           \
    return false;                                   \
  }
ENGINE_INPUT_BY_NAME(getButton, buttonFromName, VirtualButton, "unknown virtual button")
ENGINE_INPUT_BY_NAME(getButtonDown, buttonFromName, VirtualButton, "unknown virtual button")
ENGINE_INPUT_BY_NAME(getButtonUp, buttonFromName, VirtualButton, "unknown virtual button")
#undef ENGINE_INPUT_BY_NAME

namespace {
bool keyByName(std::string_view name, Key& out) {
  if (auto k = keyFromName(name)) {
    out = *k;
    return true;
  }
  return false;
}
}  // namespace

#define ENGINE_INPUT_KEY_BY_NAME(fn)            \
  bool Input::fn(std::string_view name) const { \
    if (name.empty()) return false;             \
    Key k;                                      \
    if (keyByName(name, k)) return fn(k);       \
    warnOnce("unknown key", name);              \
    return false;                               \
  }
ENGINE_INPUT_KEY_BY_NAME(getKey)
ENGINE_INPUT_KEY_BY_NAME(getKeyDown)
ENGINE_INPUT_KEY_BY_NAME(getKeyUp)
#undef ENGINE_INPUT_KEY_BY_NAME

bool Input::anyKey() const {
  // Tests held states, not edges, and includes pointer buttons. Touches don't count, and a pad
  // counts only through start, which holds escape.
  return std::find(keyHeld_.begin(), keyHeld_.end(), true) != keyHeld_.end() ||
         std::find(pointerHeld_.begin(), pointerHeld_.end(), true) != pointerHeld_.end();
}

const Touch& Input::getTouch(int index) const {
  if (index < 0 || index >= touchCount()) return kNoTouch;
  return touches_[static_cast<size_t>(index)];
}

void Input::setScreenSize(int width, int height) {
  // Kept at 1 or more, so an empty window cannot lead to a division by zero in code that scales by
  // the size.
  screenW_ = std::max(width, 1);
  screenH_ = std::max(height, 1);
}

bool Input::rumble(float strength, float seconds) {
  if (!(strength > 0) || !(seconds > 0)) return false;  // NaN too
  strength = std::min(strength, 1.f);
  seconds = std::min(seconds, kMaxRumble);
  // The backend gets the clamped values, and having no backend reads as no device.
  const bool took = backend_ && backend_->rumble(strength, seconds);
  log::info("rumble: {:.2f} for {:.2f} s{}", strength, seconds, took ? "" : " (no device)");
  return took;
}

// Keys, pointer buttons and touches are let go through apply(), so readers see up edges and
// canceled touches rather than states that silently vanish.
void Input::releaseAll() {
  for (size_t k = 0; k < keyHeld_.size(); ++k)
    if (keyHeld_[k]) apply(InputEvent::keyEvent(static_cast<Key>(k), false));
  for (int b = 0; b < 3; ++b)
    if (pointerHeld_[static_cast<size_t>(b)]) apply(InputEvent::pointerButton(b, false));
  buttonSet_.fill(false);
  // a pad stays connected, but what it held is let go
  for (Pad& p : pads_) p.value.fill(0);
  // buttonSet_ and the pad values were cleared directly, so this call is what turns them into up
  // edges.
  refreshButtons();
  axisSet_.fill(0);
  // Safe to loop by index, as a cancel only changes a touch's phase or marks its end as pending;
  // the list does not shrink until beginFrame().
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].phase != TouchPhase::Ended && touches_[i].phase != TouchPhase::Canceled)
      apply(InputEvent::touch(touches_[i].id, TouchPhase::Canceled, touches_[i].position.x,
                              touches_[i].position.y));
  touchPad_.reset();
}

}  // namespace engine
