/// The HTTP service: the /v1/ routes on cpp-httplib, and the worker loop that verifies runs.
#pragma once

#include "server/Store.h"
#include "server/Verify.h"

#include <atomic>
#include <string>

namespace server {

inline constexpr const char* kVersion = "1.0.0";

struct Config {
  std::string database = "shmup-server.db";
  std::string host = "127.0.0.1";
  int port = 8028;
  std::string cert, key;
  std::string content = "content";
  std::string contentHash;          // of `content`, computed at start
  std::vector<std::string> scenes;  // the content's build list
  int64_t sessionSeconds = 30 * 24 * 3600;
  int nameLimit = 10;     // sign-in attempts per name per window
  int addressLimit = 60;  // sign-in and register attempts per address per window
  int limitWindowSeconds = 600;
  int64_t maxFrames = 60 * 60 * 60;  // an hour at 60 frames a second
  size_t maxUpload = 4 << 20;        // bytes of a run's upload
  size_t maxBody = 64 << 10;         // bytes of any other request
  int threads = 0;                   // 0: the library's default
  // worker
  std::string game;
  std::string workDir = "/tmp";
  int leaseSeconds = 30;
  int replayTimeout = 900;
  int maxAttempts = 3;
  int jobs = 1;  // replays a worker process runs at once
};

/// Serves until `stop` turns true (checked every 200 ms) or the listener fails; returns the
/// process's exit code. Prints the address it listens on once bound.
int serve(const Config& config, Store& store, std::atomic<bool>& stop);

/// Takes jobs and replays them, `config.jobs` at once, until `stop`; `once` returns when the
/// queue is empty.
int work(const Config& config, Store& store, std::atomic<bool>& stop, bool once);

}  // namespace server
