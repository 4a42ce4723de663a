/// ContentWatcher: notices content files that changed on disk (scenes, templates, materials,
/// shaders, clips under the content folder) by their modification times, polled by whoever
/// runs the frames (every frame in a test, twice a second in a window).
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class ContentWatcher {
 public:
  /// Watches `root`'s scenes/, templates/, materials/, shaders/ (and shaders/include/) and
  /// clips/; what is there now counts as seen.
  explicit ContentWatcher(std::string root);
  /// The files written or added since the last poll, sorted.
  std::vector<std::string> poll();

 private:
  void scan(std::vector<std::string>* changed);
  std::string root_;
  std::unordered_map<std::string, std::filesystem::file_time_type> seen_;
};

}  // namespace engine
