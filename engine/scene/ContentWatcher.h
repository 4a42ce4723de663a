/// ContentWatcher: notices content files that changed on disk (scenes, templates, materials,
/// shaders, clips under the content folder). On Linux the kernel tells a thread of the watcher's
/// own (inotify), so a frame only looks at a flag; elsewhere the thread compares modification
/// times twice a second (a build without threads scans when polled).
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class ContentWatcher {
 public:
  /// Watches `root`'s scenes/, templates/, materials/, shaders/ (and shaders/include/) and
  /// clips/; what is there now counts as seen.
  explicit ContentWatcher(std::string root);
  ~ContentWatcher();
  ContentWatcher(const ContentWatcher&) = delete;
  ContentWatcher& operator=(const ContentWatcher&) = delete;

  /// The files written or added since the last poll, sorted. Nothing changed: a flag is read
  /// and nothing is allocated.
  std::vector<std::string> poll();
  /// Takes in, on the caller's thread, what the disk holds now, so the next poll sees every
  /// write made before this call (fixed-step runs and tests, which edit and then step).
  void settle();

 private:
  struct Impl;
  void scan(std::vector<std::string>* changed);
  void add(std::string path);  // under mutex_
  std::string root_;
  std::unordered_map<std::string, std::filesystem::file_time_type> seen_;  // the scan's
  std::mutex mutex_;
  std::vector<std::string> pending_;  // under mutex_
  std::atomic<bool> dirty_{false};
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
