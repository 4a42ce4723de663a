// Content changes by modification time: a scan of the watched folders compared with the last.
#include "engine/scene/ContentWatcher.h"

#include <algorithm>

namespace engine {

namespace fs = std::filesystem;

// The null list makes the first scan record file times without reporting them, so poll() returns
// only what changed after construction.
ContentWatcher::ContentWatcher(std::string root) : root_(std::move(root)) { scan(nullptr); }

void ContentWatcher::scan(std::vector<std::string>* changed) {
  static const char* const kFolders[] = {"scenes",  "templates",       "materials",
                                         "shaders", "shaders/include", "clips"};
  for (const char* folder : kFolders) {
    std::error_code ec;
    // The error_code forms keep a missing folder from throwing: ec ends this loop and the next
    // folder follows. Subfolders are not entered, so shaders/include needs its own entry.
    for (auto it = fs::directory_iterator(root_ + "/" + folder, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code fe;
      if (!it->is_regular_file(fe)) continue;
      auto stamp = it->last_write_time(fe);
      if (fe) continue;
      std::string path = it->path().string();
      auto [at, added] = seen_.try_emplace(path, stamp);
      // A new file passes as added; a known one passes when its time differs at all, even to an
      // older one.
      if (!added && at->second == stamp) continue;
      at->second = stamp;
      if (changed) changed->push_back(path);
    }
  }
}

std::vector<std::string> ContentWatcher::poll() {
  std::vector<std::string> changed;
  scan(&changed);
  std::sort(changed.begin(), changed.end());
  return changed;
}

}  // namespace engine
