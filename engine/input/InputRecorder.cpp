// Recording input as a script: each event as the line that replays it, the frame's step where
// it changed, the file flushed once a frame.
#include "engine/input/InputRecorder.h"

#include "engine/input/InputScriptWords.h"
#include "engine/math/ReadNumber.h"

#include <fmt/format.h>

#include <charconv>
#include <iterator>

namespace engine {

namespace {

// Every float is written in its shortest form that reads back to the same bits, so a replay
// steers exactly as the run did.
void token(std::string& out, std::string_view t) {
  // An empty token is quoted because bare it would leave nothing on the line for the reader to
  // find. A space, a tab or a "#" would end the token early, and a quote in front would be taken
  // as an opening one. A quote further inside a bare word reads back as it is.
  bool plain = !t.empty() && t.front() != '"';
  for (char c : t) plain &= c != ' ' && c != '\t' && c != '#' && c != '\r' && c != '\n';
  out += ' ';
  if (plain) {
    out += t;
    return;
  }
  // a token the script's reader cannot hold whole (a quote inside spaces) loses its quotes;
  // the tokens a script can give never have both
  out += '"';
  for (char c : t)
    if (c != '"' && c != '\n' && c != '\r') out += c;
  out += '"';
}

// Appends the event's words (after its time mark); false for an event no script holds.
bool appendEvent(std::string& out, const InputEvent& e) {
  using script::kPressed;
  auto to = std::back_inserter(out);
  const std::string_view word = script::eventWord(e.kind);
  if (word.empty()) return false;
  out += ' ';
  out += word;
  switch (e.kind) {
    case InputEventKind::Key:
      fmt::format_to(to, " {} {}", keyName(e.key), kPressed.of(e.down));
      return true;
    case InputEventKind::Button:
      fmt::format_to(to, " {} {}", buttonName(e.button), kPressed.of(e.down));
      return true;
    case InputEventKind::Axis:
      token(out, axisName(e.axis));
      fmt::format_to(to, " {}", e.value);
      return true;
    case InputEventKind::Pointer:
      fmt::format_to(to, " {} {}", e.vec.x, e.vec.y);
      return true;
    case InputEventKind::PointerButton:
      fmt::format_to(to, " {} {}", e.index, kPressed.of(e.down));
      return true;
    case InputEventKind::Wheel:
    case InputEventKind::Step:
      fmt::format_to(to, " {}", e.value);
      return true;
    case InputEventKind::Touch:
      fmt::format_to(to, " {} {} {} {}", e.index, script::touchPhaseWord(e.phase), e.vec.x,
                     e.vec.y);
      return true;
    case InputEventKind::Acceleration:
      fmt::format_to(to, " {} {} {}", e.vec.x, e.vec.y, e.vec.z);
      return true;
    case InputEventKind::ScreenSize:
      fmt::format_to(to, " {} {}", static_cast<int>(e.vec.x), static_cast<int>(e.vec.y));
      return true;
    case InputEventKind::Focus:
      fmt::format_to(to, " {}", script::kFocus.of(e.down));
      return true;
    case InputEventKind::Gesture:
      fmt::format_to(to, " {} {} {} {} {}", e.index, e.value, e.vec.x, e.vec.y, e.vec.z);
      return true;
    case InputEventKind::Gamepad:
      fmt::format_to(to, " {} {}", e.index, script::kPadLink.of(e.down));
      return true;
    case InputEventKind::PadInput:
      fmt::format_to(to, " {} {} {}", e.index, padControlName(e.control), e.value);
      return true;
    case InputEventKind::Click:
      token(out, e.path);
      return true;
    case InputEventKind::Call:
      token(out, e.path);
      token(out, e.method);
      if (!e.argument.empty()) token(out, e.argument);
      return true;
    case InputEventKind::Quit:
      return true;
  }
  return false;
}

// "# key: value" lines of the header
std::string_view headerValue(std::string_view text, std::string_view key) {
  // Walks the comment lines at the top and returns the first value whose key matches, or an empty
  // view. The result points into text and lives no longer than it.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (line.empty() || line[0] != '#') break;  // the header ends at the first event
    line.remove_prefix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    // The colon must follow the key at once, so a longer key that starts the same way does not
    // match. The size test comes first to keep the index inside the line. For "seed: 7" and the
    // key seed, five characters are dropped, then the space, leaving "7".
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':') {
      line.remove_prefix(key.size() + 1);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
      return line;
    }
  }
  return {};
}

// Sets out only when the whole string is a number that fits T. An empty value, "12x" or an
// overflow leaves the default that out already holds.
template <class T>
void readNumber(std::string_view s, T& out) {
  T v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc() && r.ptr == s.data() + s.size()) out = v;
}

// floats through readFloat: not every standard library's from_chars reads them
void readNumber(std::string_view s, float& out) { readFloat(s, out); }

constexpr std::string_view kMagic = "# shmup input recording";

}  // namespace

std::optional<ReplayHeader> readReplayHeader(std::string_view text) {
  if (text.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  ReplayHeader h;
  h.scene = std::string(headerValue(text, "scene"));
  readNumber(headerValue(text, "seed"), h.seed);
  readNumber(headerValue(text, "step"), h.step);
  readNumber(headerValue(text, "physics-step"), h.physicsStep);
  std::string_view random = headerValue(text, "random");
  if (size_t sp = random.find(' '); sp != std::string_view::npos) {
    Random::State st;
    st.state = st.inc = 0;
    readNumber(random.substr(0, sp), st.state);
    readNumber(random.substr(sp + 1), st.inc);
    if (st.inc & 1u) h.random = st;  // a stream constant is odd: anything else is no state
  }
  std::string_view size = headerValue(text, "size");
  size_t x = size.find('x');
  if (x != std::string_view::npos) {
    readNumber(size.substr(0, x), h.width);
    readNumber(size.substr(x + 1), h.height);
  }
  if (!(h.step > 0)) h.step = 1.f / 60.f;
  if (!(h.physicsStep > 0)) h.physicsStep = 1.f / 50.f;
  return h;
}

InputRecorder::InputRecorder(ReplayHeader header) : header_(std::move(header)) {
  // a pilot steering every frame writes about 3.5 kB a second: the reserve holds more than a
  // minute of that, a calm stage several, and grows by as much again when it must
  text_.reserve(kReserve);
  lastStep_ = header_.step;
  screenW_ = header_.width;
  screenH_ = header_.height;
  writeHeader();
}

void InputRecorder::writeHeader() {
  auto to = std::back_inserter(text_);
  fmt::format_to(to, "{}\n", kMagic);
  fmt::format_to(to, "# scene: {}\n# seed: {}\n# step: {}\n# physics-step: {}\n# size: {}x{}\n",
                 header_.scene, header_.seed, header_.step, header_.physicsStep, header_.width,
                 header_.height);
  fmt::format_to(to,
                 "# replay: shmup {} --seed {} --dt {} --physics-dt {} --width {} --height {} "
                 "--input FILE\n",
                 header_.scene, header_.seed, header_.step, header_.physicsStep, header_.width,
                 header_.height);
  if (header_.random)
    fmt::format_to(to, "# random: {} {}\n", header_.random->state, header_.random->inc);
  headerEnd_ = text_.size();
}

void InputRecorder::beginAttempt(std::string scene, Random::State random) {
  header_.scene = std::move(scene);
  header_.random = random;
  pending_ = true;
}

void InputRecorder::startAttempt(int64_t frame) {
  pending_ = false;
  endFrame();  // the file has every line of the attempt that ends
  base_ = frame;
  header_.step = lastStep_;
  header_.width = screenW_;
  header_.height = screenH_;
  quitSeen_ = false;
  if (text_.capacity() > 2 * kReserve) {
    // a long attempt grew the memory: the next one starts from the reserve again
    std::string fresh;
    fresh.reserve(kReserve);
    text_.swap(fresh);
  } else {
    text_.clear();
  }
  writeHeader();
  written_ = text_.size();  // the file keeps the header of the run's start
}

// At least a few lines of room before an append: the memory grows by a fixed step when it is
// full rather than doubling all at once.
void InputRecorder::room() {
  if (text_.capacity() - text_.size() >= 1024) return;
  // a string's own reserve would double; a fresh one takes the size it is asked for
  std::string bigger;
  bigger.reserve(text_.capacity() + kReserve);
  bigger.append(text_);
  text_.swap(bigger);
}

// Closes the file without writing: text recorded since the last endFrame() or finish() does not
// reach it from here.
InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

// The new file is opened before the old one is closed, so a failure leaves recording to the
// earlier file as it was.
bool InputRecorder::writeTo(const std::string& path, std::string* why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (why) *why = fmt::format("cannot write the recording {}", path);
    return false;
  }
  if (file_) std::fclose(file_);
  file_ = f;
  // Starting again from 0 makes endFrame() write the header and all events recorded so far, so a
  // file given in mid-run still holds the script from its beginning.
  written_ = 0;
  endFrame();
  return true;
}

void InputRecorder::step(int64_t frame, float dt) {
  if (pending_) startAttempt(frame);
  if (dt == lastStep_) return;
  lastStep_ = dt;
  room();
  fmt::format_to(std::back_inserter(text_), "@{} step {}\n", local(frame), dt);
}

void InputRecorder::record(int64_t frame, const InputEvent& e) {
  if (e.kind == InputEventKind::Step) return step(frame, e.value);
  room();
  size_t at = text_.size();
  fmt::format_to(std::back_inserter(text_), "@{}", local(frame));
  if (!appendEvent(text_, e)) {
    text_.resize(at);
    return;
  }
  text_ += '\n';
  if (e.kind == InputEventKind::Quit) quitSeen_ = true;
  if (e.kind == InputEventKind::ScreenSize) {
    screenW_ = static_cast<int>(e.vec.x);
    screenH_ = static_cast<int>(e.vec.y);
  }
}

void InputRecorder::screen(int64_t frame, int width, int height) {
  if (width == screenW_ && height == screenH_) return;
  screenW_ = width;
  screenH_ = height;
  InputEvent e;
  e.kind = InputEventKind::ScreenSize;
  e.vec = vec3(static_cast<float>(width), static_cast<float>(height), 0);
  record(frame, e);
}

void InputRecorder::endFrame() {
  if (!file_ || written_ >= text_.size()) return;
  if (base_ == 0) {
    std::fwrite(text_.data() + written_, 1, text_.size() - written_, file_);
  } else {
    // the file holds the whole run: its lines carry the run's frames, not the attempt's
    for (size_t pos = written_; pos < text_.size();) {
      size_t nl = text_.find('\n', pos);
      nl = nl == std::string::npos ? text_.size() : nl + 1;
      int64_t f = 0;
      const char* first = text_.data() + pos + 1;
      auto r = text_[pos] == '@' ? std::from_chars(first, text_.data() + nl, f)
                                 : std::from_chars_result{nullptr, std::errc::invalid_argument};
      if (r.ec == std::errc()) {
        std::fprintf(file_, "@%lld", static_cast<long long>(f + base_));
        std::fwrite(r.ptr, 1, static_cast<size_t>(text_.data() + nl - r.ptr), file_);
      } else {
        std::fwrite(text_.data() + pos, 1, nl - pos, file_);
      }
      pos = nl;
    }
  }
  std::fflush(file_);
  written_ = text_.size();
}

void InputRecorder::finish(int64_t lastFrame) {
  if (!quitSeen_ && lastFrame >= base_) {
    InputEvent q;
    q.kind = InputEventKind::Quit;
    record(lastFrame, q);
  }
  endFrame();
}

std::string InputRecorder::before(int64_t runFrame) const {
  const int64_t frame = runFrame - base_;
  // lines are in frame order: cut at the first of frame `frame` or later
  size_t end = text_.size();
  for (size_t pos = headerEnd_; pos < text_.size();) {
    size_t nl = text_.find('\n', pos);
    if (nl == std::string::npos) nl = text_.size();
    int64_t f = -1;
    if (text_[pos] == '@') {
      auto r = std::from_chars(text_.data() + pos + 1, text_.data() + nl, f);
      if (r.ec != std::errc()) f = -1;
    }
    if (f >= frame) {
      end = pos;
      break;
    }
    pos = nl + 1;
  }
  std::string out = text_.substr(0, end);
  if (frame > 0) fmt::format_to(std::back_inserter(out), "@{} quit\n", frame - 1);
  return out;
}

}  // namespace engine
