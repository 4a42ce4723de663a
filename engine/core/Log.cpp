// The debug log's sink list and stamps.
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {

// write() hands the result's data() to a %s, so each name has to stay a null-terminated literal.
std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

namespace {
// The length of the well-formed UTF-8 sequence of two or more bytes at `at`, or 0 (overlong
// forms, surrogates and code points past U+10FFFF are not well formed).
size_t sequenceAt(std::string_view t, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
  // The bounds test comes first, so a sequence cut off by the end of the text yields 0 instead of
  // a read past it.
  auto cont = [&](size_t i) { return i < t.size() && (byte(i) & 0xC0) == 0x80; };
  unsigned char b = byte(at);
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (b >= 0xC2 && b <= 0xDF) return cont(at + 1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    if (!cont(at + 1) || !cont(at + 2)) return 0;
    unsigned char b1 = byte(at + 1);
    // E0 A0 80 is U+0800, the first code point that needs three bytes; ED A0 80 would be U+D800,
    // the first surrogate.
    if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F)) return 0;
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!cont(at + 1) || !cont(at + 2) || !cont(at + 3)) return 0;
    unsigned char b1 = byte(at + 1);
    // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte range.
    if ((b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 > 0x8F)) return 0;
    return 4;
  }
  return 0;
}

bool plain(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t'; }
}  // namespace

bool isPrintable(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (plain(c)) {
      ++i;
      continue;
    }
    size_t n = c >= 0x80 ? sequenceAt(text, i) : 0;
    // U+0080..U+009F are control codes a terminal may act on (0xC2 0x9B is a CSI)
    if (n == 0 || (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0))
      return false;
    i += n;
  }
  return true;
}

// Escapes are plain ASCII, so a second pass over the result changes nothing.
std::string printable(std::string_view text) {
  if (isPrintable(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (plain(c)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t n = c >= 0x80 ? sequenceAt(text, i) : 0;
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(text[i + 1]));
    } else if (n > 0) {
      out.append(text.substr(i, n));
    } else {
      out += fmt::format("\\x{:02x}", c);
      // Only the offending byte is consumed, so the next one is judged afresh: E2 41 becomes \xe2
      // followed by A.
      n = 1;
    }
    i += n;
  }
  return out;
}

namespace log {
namespace {
struct State {
  std::vector<std::pair<int, Sink>> sinks;
  int nextId = 1;
  int64_t frame = 0;
  double time = 0;
};
// Built on first use, so logging from another file's static initialiser finds it ready.
State& state() {
  static State s;
  return s;
}
}  // namespace

// Ids count up from 1 and are not reused, so removing an old id again cannot hit a newer sink.
int addSink(Sink sink) {
  State& s = state();
  s.sinks.emplace_back(s.nextId, std::move(sink));
  return s.nextId++;
}

void removeSink(int id) {
  auto& sinks = state().sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->first == id) {
      sinks.erase(it);
      return;
    }
  }
}

void setStamp(int64_t frame, double time) {
  state().frame = frame;
  state().time = time;
}

void write(LogLevel level, std::string msg) {
  State& s = state();
  if (!isPrintable(msg)) msg = printable(msg);
  LogRecord r{s.frame, s.time, level, std::move(msg)};
  if (s.sinks.empty()) {
    std::fprintf(stderr, "[%s] %s\n", levelName(level).data(), r.msg.c_str());
    return;
  }
  // a sink may add or remove sinks; iterate over a stable copy of the ids
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].second(r);
}

Capture::Capture() {
  // The sink holds this object's address, so the capture must stay in place until its destructor
  // removes the sink.
  id_ = addSink([this](const LogRecord& r) { records_.push_back(r); });
}
Capture::~Capture() { removeSink(id_); }

bool Capture::contains(std::string_view text) const { return count(text) > 0; }

// Counts matching records, not occurrences: a line holding the text twice adds one.
int Capture::count(std::string_view text) const {
  int n = 0;
  for (auto& r : records_)
    if (r.msg.find(text) != std::string::npos) ++n;
  return n;
}

int Capture::count(LogLevel level) const {
  int n = 0;
  for (auto& r : records_)
    if (r.level == level) ++n;
  return n;
}

}  // namespace log
}  // namespace engine
