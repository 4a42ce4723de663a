/// Scenes: the build list (content/build.json) and the loaded scene, replaced by name or
/// build index at once, at the end of the frame, or asynchronously with an activation hold.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AsyncLoad {
  float progress = 0;           // stops at 0.9 while activation is held
  bool allowActivation = true;  // false holds the new scene back once it is read
  bool isDone = false;
  std::string scene;
};

/// The loaded scene and the build list.
class Scenes : public System {
 public:
  static constexpr int kOrder = order::kScenes;
  /// content/build.json: { "scenes": ["01_Title", ...] }, read on first use.
  const std::vector<std::string>& buildList();
  int buildIndexOf(std::string_view name);

  /// Replaces the loaded scene now (keeping persistent objects). `nameOrPath` is a name of the
  /// build list, another scene name in content/scenes, or a path to a scene file. Throws
  /// ContentError; on failure the old scene is already gone and the world is empty of it.
  void loadNow(std::string_view nameOrPath);
  /// Replaces it at the end of this frame; a bad scene logs an error and leaves the old one.
  void load(std::string_view nameOrPath);
  void load(int buildIndex);
  /// Reads the scene over the next frames; activation replaces the loaded scene.
  std::shared_ptr<AsyncLoad> loadAsync(std::string_view nameOrPath);

  const std::string& activeName() const { return active_; }
  int activeIndex() { return buildIndexOf(active_); }

  void onPhase(Phase p) override;

 private:
  std::string resolvePath(std::string_view nameOrPath, std::string* name);
  void activate(const Json& doc, const std::string& path, const std::string& name);
  struct Pending {
    std::shared_ptr<AsyncLoad> load;
    std::string path, name;
    Json doc;
    int stage = 0;  // 0 to read, 1 read and waiting for activation
  };
  std::vector<std::string> build_;
  bool buildRead_ = false;
  std::string active_;
  std::vector<Pending> pending_;
};

}  // namespace engine
