/// Scenes: the build list (content/build.json) and the loaded scene, replaced by name or
/// build index at once, at the end of the frame, or asynchronously with an activation hold.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/SceneWriter.h"

#include <functional>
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

  /// The active scene as it was read: its file, text and objects in the file's order.
  const SceneSource& source() const { return source_; }
  /// A tool changed a value of the active scene (see SceneEdit); saveActive() writes it.
  void noteEdit(SceneObject& object, int component, std::string key);
  const std::vector<SceneEdit>& edits() const { return edits_; }
  /// Writes the active scene back to its file: the noted edits from the world, the rest as
  /// the file has it. Returns the path; throws ContentError (nothing written) on a failure.
  std::string saveActive();
  /// Reads the active scene's file again and builds it anew, between frames. Objects whose
  /// path still exists keep the placement they had, unless the file moved them. A file with
  /// an error raises ContentError and leaves the running scene as it was.
  void reloadActive();

  void onPhase(Phase p) override;

  /// Called with a scene's name just before it is built (the run's recording begins a new
  /// attempt there); one listener.
  void setBeforeBuild(std::function<void(const std::string& name)> f) {
    beforeBuild_ = std::move(f);
  }

 private:
  std::string resolvePath(std::string_view nameOrPath, std::string* name);
  void activate(const Json& doc, const std::string& path, const std::string& name,
                std::string text);
  struct Pending {
    std::shared_ptr<AsyncLoad> load;
    std::string path, name, text;
    Json doc;
    int stage = 0;  // 0 to read, 1 read and waiting for activation
  };
  std::vector<std::string> build_;
  bool buildRead_ = false;
  std::string active_;
  std::vector<Pending> pending_;
  SceneSource source_;
  std::vector<SceneEdit> edits_;
  std::function<void(const std::string&)> beforeBuild_;
};

}  // namespace engine
