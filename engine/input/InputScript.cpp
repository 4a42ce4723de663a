// Input script parsing: one error per malformed line, naming the file, the line and what was
// expected; and the per-frame hand-out of due events.
#include "engine/input/InputScript.h"

#include "engine/core/Log.h"
#include "engine/input/InputScriptWords.h"
#include "engine/math/ReadNumber.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// unscaled time accumulates float frame steps; allow for their rounding
constexpr double kTimeSlack = 1e-6;
// With 250 malformed lines the error carries 100 messages and one closing line that counts the
// other 150, so 101 entries at most.
constexpr size_t kMaxProblems = 100;

// The text is held without its quotes, so `quoted` is the one trace of them left. The parser needs
// it twice: a quoted time mark is refused, and a quoted "Mouse" is not joined with the word after
// it.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into tokens, honouring double quotes; stops at a "#" outside quotes.
// Returns false (with `problem` set) for an unclosed quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& problem) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A carriage return counts as a blank because parse() cuts lines at the newline alone; a file
    // with CRLF line ends would otherwise carry it into each line's last token.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    if (c == '"') {
      // The next quote closes the token whatever stands before it: there is no escape, so a quoted
      // token cannot hold a quote. Two quotes side by side give an empty token, which still counts
      // as an argument.
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        problem = "expected a closing '\"'";
        return false;
      }
      t.text = std::string(line.substr(i + 1, close - i - 1));
      t.quoted = true;
      i = close + 1;
    } else {
      // A bare token ends at a "#" even without a blank before it, so `down#note` gives `down`. A
      // quote in the middle of a bare token is an ordinary character.
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
             line[end] != '#')
        ++end;
      t.text = std::string(line.substr(i, end - i));
      i = end;
    }
    out.push_back(std::move(t));
  }
  return true;
}

// Steps over one leading plus, so "+0.5" reaches readFloat as "0.5".
bool parseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (*b == '+') ++b;
  return readFloat(std::string_view(b, static_cast<size_t>(e - b)), out);
}

// The whole token must be the number: "12x" and "1.5" stop early and fail, and a value too large
// for 64 bits fails by its error code. `out` may have been written even when this returns false,
// so callers use it only on true.
bool parseInt(std::string_view s, int64_t& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// "key, button, ... or quit": the events of the table, each word once
const std::string& eventsHint() {
  // Built on the first call and kept, since a file with many bad lines may ask for it many times.
  static const std::string hint = [] {
    std::vector<std::string_view> words;
    for (const script::EventWord& w : script::kEventWords)
      if (std::find(words.begin(), words.end(), w.word) == words.end()) words.push_back(w.word);
    std::string all;
    for (size_t i = 0; i < words.size(); ++i) {
      // The last word is joined with "or", the others with commas: three words a, b, c become "a,
      // b or c".
      if (i > 0) all += i + 1 == words.size() ? " or " : ", ";
      all += words[i];
    }
    return all;
  }();
  return hint;
}

// Parses the tokens after the time mark into `e`; returns a problem or "".
std::string parseEvent(std::vector<Token>& tk, size_t at, InputEvent& e) {
  // Arguments are counted from the event's word, which is number 0. arg(n) indexes without a
  // check, so have(n) must be tested first; arg(0) relies on the caller having seen at least `at +
  // 1` tokens.
  auto have = [&](size_t n) { return tk.size() > at + n; };
  auto arg = [&](size_t n) -> const std::string& { return tk[at + n].text; };
  auto got = [&](size_t n) {
    return have(n) ? fmt::format("\"{}\"", arg(n)) : std::string("the end of the line");
  };
  // These helpers return a problem's text, or an empty string when all went well, so a case can
  // stop at its first problem. Fields already read stay in `e` then; parse() drops the whole
  // event.
  auto number = [&](size_t n, std::string_view what, float& v) -> std::string {
    if (have(n) && parseFloat(arg(n), v)) return "";
    return fmt::format("expected {} (a number), got {}", what, got(n));
  };
  auto downUp = [&](size_t n, std::string_view after, bool& down) -> std::string {
    if (auto pressed = have(n) ? script::kPressed.read(arg(n)) : std::nullopt) {
      down = *pressed;
      return "";
    }
    return fmt::format("expected down or up after the {}, got {}", after, got(n));
  };
  // `n` is how many tokens the event uses, its own word included. For `quit now` done(1) finds
  // "now" and reports it, so a surplus word is an error rather than silently ignored.
  auto done = [&](size_t n) -> std::string {
    if (!have(n)) return "";
    return fmt::format("unexpected \"{}\" after the event (a comment starts with #)", arg(n));
  };

  const std::string& name = arg(0);
  const std::optional<InputEventKind> kind = script::eventKind(name);
  if (!kind) return fmt::format("unknown event \"{}\": expected {}", name, eventsHint());
  e.kind = *kind;
  std::string p;
  switch (*kind) {
    case InputEventKind::Key: {
      if (!have(1)) return fmt::format("expected a key name after key ({})", keyNamesHint());
      auto k = keyFromName(arg(1));
      if (!k) return fmt::format("unknown key \"{}\": expected {}", arg(1), keyNamesHint());
      e.key = *k;
      if (!(p = downUp(2, "key", e.down)).empty()) return p;
      return done(3);
    }
    case InputEventKind::Button: {
      if (!have(1) || !buttonFromName(arg(1), e.button))
        return fmt::format("expected a virtual button (Fire1 or Fire2), got {}", got(1));
      if (!(p = downUp(2, "button", e.down)).empty()) return p;
      return done(3);
    }
    case InputEventKind::Axis: {
      // "Mouse X" may be written unquoted: join the two words
      if (have(2) && !tk[at + 1].quoted && arg(1) == "Mouse") {
        // Once joined, the value stands at index 2 as it does for a one-word axis: `axis Mouse X
        // 0.5` becomes axis, "Mouse X", 0.5, and the code below needs no second path. The recorder
        // writes such names in quotes, so its lines skip this step.
        tk[at + 1].text += " " + arg(2);
        tk.erase(tk.begin() + static_cast<std::ptrdiff_t>(at + 2));
      }
      if (!have(1) || !axisFromName(arg(1), e.axis))
        return fmt::format(
            "expected an axis (Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel), got {}",
            got(1));
      if (!(p = number(2, "the axis value", e.value)).empty()) return p;
      // Only the two steering axes have a range; the mouse axes and the scroll wheel take any
      // number the reader accepts.
      bool bounded = e.axis == InputAxis::Horizontal || e.axis == InputAxis::Vertical;
      if (bounded && (e.value < -1.f || e.value > 1.f))
        return fmt::format("expected an axis value from -1 to 1, got \"{}\"", arg(2));
      return done(3);
    }
    case InputEventKind::Pointer: {
      if (!(p = number(1, "the pointer's x in pixels", e.vec.x)).empty()) return p;
      if (!(p = number(2, "the pointer's y in pixels", e.vec.y)).empty()) return p;
      return done(3);
    }
    case InputEventKind::PointerButton: {
      int64_t b = -1;
      if (!have(1) || !parseInt(arg(1), b) || b < 0 || b > 2)
        return fmt::format("expected a pointer button 0, 1 or 2, got {}", got(1));
      e.index = static_cast<int>(b);
      if (!(p = downUp(2, "pointer button", e.down)).empty()) return p;
      return done(3);
    }
    case InputEventKind::Touch: {
      int64_t id = -1;
      // The upper bound keeps the cast from int64_t to int below from losing anything.
      if (!have(1) || !parseInt(arg(1), id) || id < 0 || id > 1000000)
        return fmt::format("expected a touch id (a whole number from 0), got {}", got(1));
      e.index = static_cast<int>(id);
      auto phase = have(2) ? script::touchPhase(arg(2)) : std::nullopt;
      if (!phase)
        return fmt::format("expected begin, move, end or cancel after the touch id, got {}",
                           got(2));
      e.phase = *phase;
      if (!(p = number(3, "the touch's x in pixels", e.vec.x)).empty()) return p;
      if (!(p = number(4, "the touch's y in pixels", e.vec.y)).empty()) return p;
      return done(5);
    }
    case InputEventKind::Acceleration: {
      if (!(p = number(1, "the acceleration's x", e.vec.x)).empty()) return p;
      if (!(p = number(2, "the acceleration's y", e.vec.y)).empty()) return p;
      if (!(p = number(3, "the acceleration's z", e.vec.z)).empty()) return p;
      return done(4);
    }
    case InputEventKind::Click: {
      // The path may be present and yet empty, when the line has a pair of quotes with nothing
      // between them, so both tests are needed.
      if (!have(1) || arg(1).empty())
        return "expected the path of a UI object after click, e.g. Canvas/Start/StartButton";
      e.path = arg(1);
      return done(2);
    }
    case InputEventKind::Call: {
      if (!have(1) || arg(1).empty())
        return "expected an object path after call, e.g. call Canvas/Pause SceneManager.Pause true";
      e.path = arg(1);
      // Exactly one dot with text on both sides is accepted. In "SceneManager.Pause" it is found
      // at 12 of 18 characters; ".Pause", "Pause." and "A.B.C" are refused. A missing token is
      // treated as one without a dot.
      size_t dot = have(2) ? arg(2).find('.') : std::string::npos;
      if (dot == std::string::npos || dot == 0 || dot + 1 == arg(2).size() ||
          arg(2).find('.', dot + 1) != std::string::npos)
        return fmt::format("expected Component.Method after the path, got {}", got(2));
      e.method = arg(2);
      // The argument is optional: left out, it stays empty, and the recorder then writes no token
      // for it.
      if (have(3)) e.argument = arg(3);
      return done(4);
    }
    case InputEventKind::Quit: {
      return done(1);
    }
    case InputEventKind::Wheel: {
      if (!(p = number(1, "the wheel's notches", e.value)).empty()) return p;
      return done(2);
    }
    case InputEventKind::Focus: {
      auto gained = have(1) ? script::kFocus.read(arg(1)) : std::nullopt;
      if (!gained) return fmt::format("expected gained or lost after focus, got {}", got(1));
      e.down = *gained;
      return done(2);
    }
    case InputEventKind::ScreenSize: {
      for (size_t i = 0; i < 2; ++i) {
        int64_t v = 0;
        // Sizes are whole numbers up to 65536, which a float holds exactly, so the recorder's cast
        // back to int gives the same size.
        if (!have(1 + i) || !parseInt(arg(1 + i), v) || v < 1 || v > 65536)
          return fmt::format("expected the screen's {} in pixels (a whole number from 1), got {}",
                             i == 0 ? "width" : "height", got(1 + i));
        (i == 0 ? e.vec.x : e.vec.y) = static_cast<float>(v);
      }
      return done(3);
    }
    case InputEventKind::Gamepad:
    case InputEventKind::PadInput: {
      int64_t id = -1;
      if (!have(1) || !parseInt(arg(1), id) || id < 0 || id > 1000000)
        return fmt::format("expected a game controller id (a whole number from 0), got {}", got(1));
      e.index = static_cast<int>(id);
      // The kind found from the word is not final here: the token after the id settles it. A
      // connect or disconnect word makes the event a Gamepad one and takes no value; anything else
      // must name a control.
      if (auto link = have(2) ? script::kPadLink.read(arg(2)) : std::nullopt) {
        e.kind = InputEventKind::Gamepad;
        e.down = *link;
        return done(3);
      }
      e.kind = InputEventKind::PadInput;
      if (!have(2) || !padControlFromName(arg(2), e.control))
        return fmt::format(
            "expected connect, disconnect or a control (south, east, start, dpad-up, dpad-down, "
            "dpad-left, dpad-right, stick-x, stick-y) after the pad id, got {}",
            got(2));
      if (!(p = number(3, "the control's value", e.value)).empty()) return p;
      return done(4);
    }
    case InputEventKind::Gesture: {
      int64_t fingers = 0;
      if (!have(1) || !parseInt(arg(1), fingers) || fingers < 0 || fingers > 100)
        return fmt::format("expected the gesture's fingers (a whole number), got {}", got(1));
      e.index = static_cast<int>(fingers);
      if (!(p = number(2, "the pinch", e.value)).empty()) return p;
      if (!(p = number(3, "the centre's x in pixels", e.vec.x)).empty()) return p;
      if (!(p = number(4, "the centre's y in pixels", e.vec.y)).empty()) return p;
      if (!(p = number(5, "the turn in degrees", e.vec.z)).empty()) return p;
      return done(6);
    }
    case InputEventKind::Step: {
      if (!(p = number(1, "the frame's step in seconds", e.value)).empty()) return p;
      // The lower bound also matters to stepAt(), which takes a step of 0 or less to mean that
      // none has been set.
      if (e.value < 1e-4f || e.value > 1.f)
        return fmt::format("expected a step from 0.0001 to 1 seconds, got \"{}\"", arg(1));
      return done(2);
    }
  }
  return "";
}

}  // namespace

namespace {
// a problem quotes the line it is about: what it quotes reaches a terminal as escapes
std::vector<std::string> shown(std::vector<std::string> problems) {
  // Works on its own copy, so a caller that passes its list without moving it keeps the raw text.
  for (std::string& p : problems)
    if (!isPrintable(p)) p = printable(p);
  return problems;
}

std::string joinProblems(const std::vector<std::string>& problems) {
  std::string all;
  for (const auto& p : problems) {
    if (!all.empty()) all += '\n';
    all += p;
  }
  return all;
}
}  // namespace

// The base class is initialised before the member, so the message is made from a copy of
// `problems` first and only then is the list moved into `problems_`. Both hold the same printable
// text.
InputScriptError::InputScriptError(std::vector<std::string> problems)
    : std::runtime_error(joinProblems(shown(problems))), problems_(shown(std::move(problems))) {}

// Reads every line before it gives up, so one error lists the problems of the whole text. Good
// lines go to one of three lists: steps, events marked by time, events marked by frame. The result
// is a complete script or an InputScriptError, not a partial script.
InputScript InputScript::parse(std::string_view text, std::string fileName) {
  InputScript s;
  s.file_ = std::move(fileName);
  std::vector<std::string> problems;
  std::vector<Token> tk;
  size_t unshown = 0;
  int lineNo = 0;
  size_t pos = 0;
  // a byte-order mark, as some editors save UTF-8, is no part of the first line
  if (text.starts_with("\xEF\xBB\xBF")) pos = 3;
  // The end is marked by `pos` one past the size, so the loop also runs for the empty piece after
  // a final newline. For "a\n" it reads "a", then an empty line at 2, and stops at 3; the empty
  // line has no tokens and is skipped.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    auto problem = [&](std::string_view what) {
      // the first ones are what a person reads; a broken file of a million lines would
      // otherwise print a million of them
      if (problems.size() < kMaxProblems)
        problems.push_back(fmt::format("{}:{}: {}", s.file_, lineNo, what));
      else
        ++unshown;
    };
    tk.clear();
    std::string why;
    if (!tokenize(line, tk, why)) {
      problem(why);
      continue;
    }
    if (tk.empty()) continue;
    const std::string& mark = tk[0].text;
    Timed t;
    bool byTime = false;
    if (mark.size() < 2 || mark[0] != '@' || tk[0].quoted) {
      problem(
          fmt::format("expected a time mark \"@FRAME\" or \"@t=SECONDS\" first, got \"{}\"", mark));
      continue;
    }
    // Tested before the frame number, since "@t=" begins with "@" as well and would be reported as
    // a bad frame.
    if (mark.rfind("@t=", 0) == 0) {
      float sec = 0;
      if (!parseFloat(std::string_view(mark).substr(3), sec) || sec < 0) {
        problem(fmt::format("expected seconds (a number from 0) after \"@t=\", got \"{}\"",
                            mark.substr(3)));
        continue;
      }
      t.seconds = sec;
      byTime = true;
    } else if (!parseInt(std::string_view(mark).substr(1), t.frame) || t.frame < 0) {
      problem(fmt::format("expected a frame number (a whole number from 0) after \"@\", got \"{}\"",
                          mark.substr(1)));
      continue;
    }
    if (tk.size() < 2) {
      problem(fmt::format("expected an event after \"{}\" ({})", mark, eventsHint()));
      continue;
    }
    // due() orders a frame's events by this number, so it must be set for each event kept.
    t.event.line = lineNo;
    std::string bad = parseEvent(tk, 1, t.event);
    if (!bad.empty()) {
      problem(bad);
      continue;
    }
    if (t.event.kind == InputEventKind::Step) {
      // the runner asks for a frame's step before the frame starts, so it is known by frame
      if (byTime) {
        problem("expected a frame mark \"@FRAME\" before step (a step is known by frame)");
        continue;
      }
      // Steps stay out of the event lists: due() does not hand them out, and stepAt() answers for
      // them.
      s.steps_.push_back({t.frame, t.event.value});
      continue;
    }
    (byTime ? s.byTime_ : s.byFrame_).push_back(std::move(t));
  }
  if (unshown)
    problems.push_back(fmt::format("{}: {} more malformed line{} not shown", s.file_, unshown,
                                   unshown == 1 ? "" : "s"));
  // Thrown before the sorting.
  if (!problems.empty()) throw InputScriptError(std::move(problems));
  // due() and stepAt() walk these lists with cursors that only go forward, so they must be in
  // order. The sort is stable: entries with the same mark keep the file's order, and of two steps
  // for one frame the later line wins.
  std::stable_sort(s.byFrame_.begin(), s.byFrame_.end(),
                   [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
  std::stable_sort(s.steps_.begin(), s.steps_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::stable_sort(s.byTime_.begin(), s.byTime_.end(),
                   [](const Timed& a, const Timed& b) { return a.seconds < b.seconds; });
  return s;
}

// The path doubles as the file name in front of each problem. An unreadable file throws the same
// error type as a malformed one, so callers handle both alike.
InputScript InputScript::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputScriptError({fmt::format("{}: cannot read the input script", path)});
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path);
}

// Appends to `out` without clearing it and returns how many were added. The cursors move past what
// is handed out, so each event comes once, and a call with an earlier frame does not bring it
// back. The pointers lead into this script's own lists: they hold only while the script lives and
// those lists are unchanged.
size_t InputScript::due(int64_t frame, double unscaledTime, std::vector<const InputEvent*>& out) {
  size_t first = out.size();
  // events of frames already passed come first (a late start), then this frame's in file order
  while (nextFrame_ < byFrame_.size() && byFrame_[nextFrame_].frame < frame)
    out.push_back(&byFrame_[nextFrame_++].event);
  size_t late = out.size();
  while (nextFrame_ < byFrame_.size() && byFrame_[nextFrame_].frame == frame)
    out.push_back(&byFrame_[nextFrame_++].event);
  // The slack lets a mark of 0.5 seconds come due once the time has reached 0.499999.
  while (nextTime_ < byTime_.size() && byTime_[nextTime_].seconds <= unscaledTime + kTimeSlack)
    out.push_back(&byTime_[nextTime_++].event);
  // back in file order (lines are unique); a sort in place, as one frame may hold many events
  if (out.size() - late > 1)
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(late), out.end(),
              [](const InputEvent* a, const InputEvent* b) { return a->line < b->line; });
  return out.size() - first;
}

// A step holds until the next one, which suits the recorder's habit of writing only changes. With
// 0.02 set at frame 10 and 0.01 at frame 20, frames 10 to 19 get 0.02 and later ones 0.01; before
// frame 10 the fallback serves, if no step was reached.
float InputScript::stepAt(int64_t frame, float fallback) {
  // frames only go forward: the cursor moves past every step set at or before this one
  while (nextStep_ < steps_.size() && steps_[nextStep_].first <= frame) {
    step_ = steps_[nextStep_].second;
    ++nextStep_;
  }
  return step_ > 0 ? step_ : fallback;
}

// `due_` is a member so that its memory is reused from frame to frame; it must be cleared first
// because due() appends, and last frame's events would be applied again. Events are applied in the
// order due() gives, so a press and a release in one frame arrive as the file has them.
void ScriptedInput::poll(Input& input, int64_t frame, double unscaledTime) {
  due_.clear();
  script_.due(frame, unscaledTime, due_);
  for (const InputEvent* e : due_) input.apply(*e);
}

}  // namespace engine
