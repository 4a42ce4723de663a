/// LiveReload: content files edited while the game runs come into it: materials and shaders
/// in place, templates for the next clone, the active scene built anew with its objects kept
/// where they were. A file with an error changes nothing and its error stays on screen (and is
/// logged once) until the file is mended.
#pragma once

#include "engine/core/World.h"
#include "engine/scene/ContentWatcher.h"

#include <string>
#include <vector>

namespace engine::app {

class LiveReload {
 public:
  explicit LiveReload(std::string contentRoot) : watcher_(std::move(contentRoot)) {}
  /// Takes in what changed since the last poll; call between frames. `settle` first takes in
  /// every write made before the call (a fixed-step run, which must see an edit at once);
  /// otherwise what the watcher's thread gathered comes in, and nothing is scanned.
  void poll(World& world, bool settle = false);
  /// The errors of the files that are broken now, one a line ("" when all is well).
  std::string errors() const;
  /// Handles one changed file; true when it is in use now (false: an error or not content).
  bool apply(World& world, const std::string& path);

 private:
  ContentWatcher watcher_;
  std::vector<std::pair<std::string, std::string>> broken_;  // file, its error
};

}  // namespace engine::app
