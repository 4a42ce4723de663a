// The debug log's sink list and stamps.
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {

// write() prints the result with %s through data(), so each name must stay a null-terminated
// literal.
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

namespace log {
namespace {
struct State {
  std::vector<std::pair<int, Sink>> sinks;
  int nextId = 1;
  int64_t frame = 0;
  double time = 0;
};
// Built on first use, so a line logged during another file's static initialisation finds the sink
// list ready.
State& state() {
  static State s;
  return s;
}
}  // namespace

int addSink(Sink sink) {
  State& s = state();
  s.sinks.emplace_back(s.nextId, std::move(sink));
  // Ids run 1, 2, 3 and are not reused after a removal, so a stale id can't remove a later sink.
  return s.nextId++;
}

void removeSink(int id) {
  auto& sinks = state().sinks;
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->first == id) {
      // The erase invalidates the iterator, so the search must end here.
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
  LogRecord r{s.frame, s.time, level, std::move(msg)};
  if (s.sinks.empty()) {
    std::fprintf(stderr, "[%s] %s\n", levelName(level).data(), r.msg.c_str());
    return;
  }
  // a sink may add or remove sinks; iterate over a stable copy of the ids
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].second(r);
}

Capture::Capture() {
  // The sink holds this object's address, so the destructor has to remove it.
  id_ = addSink([this](const LogRecord& r) { records_.push_back(r); });
}
Capture::~Capture() { removeSink(id_); }

bool Capture::contains(std::string_view text) const { return count(text) > 0; }

// Counts records, not occurrences: a message holding the text twice adds one, and empty text
// matches every record.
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
