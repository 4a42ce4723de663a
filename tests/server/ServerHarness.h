/// Runs shmup-server and its workers as real processes on 127.0.0.1 for the tests, talks to
/// them over HTTP, and makes (once per build) the recording of the pilot's win they verify.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace servertest {

/// A child process in a process group of its own; stopped (SIGTERM, then SIGKILL) when
/// destroyed.
class Process {
 public:
  Process() = default;
  Process(Process&& o) noexcept : pid_(o.pid_), log_(std::move(o.log_)) { o.pid_ = -1; }
  Process& operator=(Process&& o) noexcept;
  ~Process() { stop(); }
  static Process start(const std::string& binary, const std::vector<std::string>& args,
                       const std::string& log);
  /// Kills the process and everything it started at once, as a crash would.
  void kill9();
  void stop();
  /// Waits for the exit; the exit code, or -1 when it did not exit within `seconds`.
  int wait(int seconds);
  bool running() const;
  const std::string& log() const { return log_; }
  std::string logText() const;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string log_;
};

/// A fresh folder under the build's test folder, removed with the object.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
};

struct Reply {
  int status = 0;  // 0: no answer
  nlohmann::json body;
  std::string text;
};

/// A running server and a client for it.
class Server {
 public:
  /// Starts shmup-server on a free port with `database` and `extra` flags; fails the test
  /// (with the server's log) when it does not come up.
  Server(const std::string& database, const std::vector<std::string>& extra = {});
  int port() const { return port_; }
  Reply call(const std::string& method, const std::string& path,
             const std::optional<nlohmann::json>& body = std::nullopt,
             const std::string& token = "", const std::string& rawBody = "");
  /// Registers (or signs in) a pilot and returns the token.
  std::string signUp(const std::string& name, const std::string& password = "a good password");
  Process& process() { return process_; }
  const std::string& database() const { return database_; }

 private:
  Process process_;
  std::string database_;
  int port_ = 0;
};

/// The PostgreSQL URL the tests may use, or "" (those tests are then skipped).
std::string postgresUrl();
/// A name no other test run used: prefix and a random tail, letters only.
std::string uniqueName(const std::string& prefix);
std::string contentDir();
std::string contentHash();

/// The pilot's win on 04_StageStart, recorded by the game itself (--autopilot --record) and
/// ended a few frames after the win, with what it claims.
struct WinRun {
  std::string recording;
  int64_t score = 0;
  double time = 0;
};
const WinRun& winRun();

/// The upload body of `run` with the given upload id.
nlohmann::json uploadOf(const WinRun& run, const std::string& uploadId);

/// Starts a worker on `database`.
Process startWorker(const std::string& database, const std::string& log,
                    const std::vector<std::string>& extra = {});

}  // namespace servertest
