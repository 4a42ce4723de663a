/// Log: the engine's debug log. Lines carry the frame and clock time they were written at and
/// go to every sink: the app adds a human sink on stderr and a JSON-lines sink for --log.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view levelName(LogLevel level);

/// The text as it may be shown anywhere (a terminal, a JSON log line): well-formed UTF-8 and
/// tabs and line breaks pass as they are; every other control byte, a C1 control and each byte
/// that is not part of a well-formed UTF-8 sequence becomes an escape ("\x1b", "\xff",
/// "\u009b"). Text that needs no escape comes back unchanged.
std::string printable(std::string_view text);
/// True when printable(text) would change nothing.
bool isPrintable(std::string_view text);

struct LogRecord {
  int64_t frame = 0;
  double time = 0;  // unscaled seconds since start
  LogLevel level = LogLevel::Info;
  std::string msg;
};

namespace log {

using Sink = std::function<void(const LogRecord&)>;

/// Adds a sink; returns an id for removeSink. With no sinks at all, lines go to stderr.
int addSink(Sink sink);
void removeSink(int id);
/// The frame counter and clock stamped on each record; set by the main loop.
void setStamp(int64_t frame, double time);
/// Sinks receive the message as printable() makes it, so a line never carries raw bytes.
void write(LogLevel level, std::string msg);

template <class... A>
void info(fmt::format_string<A...> f, A&&... a) {
  write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void warning(fmt::format_string<A...> f, A&&... a) {
  write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) {
  write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}

/// Collects every line written while it lives; for tests.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  const std::vector<LogRecord>& records() const { return records_; }
  bool contains(std::string_view text) const;
  int count(std::string_view text) const;
  int count(LogLevel level) const;
  void clear() { records_.clear(); }

 private:
  int id_;
  std::vector<LogRecord> records_;
};

}  // namespace log
}  // namespace engine
