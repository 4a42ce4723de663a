/// Scenes: the JSON scene and template files, the build list (content/build.json), loading a
/// scene by name or build index (at once, at the end of the frame, or asynchronously with an
/// activation hold) and object templates loaded by name from content/templates/.
///
/// A file is built whole or not at all: on bad content a ContentError names the file, the JSON
/// pointer, the object path, the component and the field, and nothing it made is left behind.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace content {
/// The content folder (default "content"); the app sets it from --content.
const std::string& root();
void setRoot(std::string dir);
std::string scenePath(std::string_view name);
std::string templatePath(std::string_view name);
}  // namespace content

/// Reads a JSON file, or raises a ContentError naming it and the line of a syntax error.
Json readJsonFile(const std::string& path);

struct LoadOptions {
  bool wake = true;         // run onCreate/onEnable once built (validation builds asleep)
  bool asTemplate = false;  // one root; paths start below it; the result is a prototype
};

/// Builds the objects of a scene document; returns its roots. Throws ContentError.
std::vector<SceneObject*> buildObjects(World& world, const Json& doc, std::string_view file,
                                       const LoadOptions& options = {});

/// The world's object templates: loaded once by name, then cloned without re-reading the file.
class Templates : public System {
 public:
  static constexpr int kOrder = order::kTemplates;
  /// The template's prototype, loading it on first use; nullptr when there is no such file.
  /// A template file with bad content raises ContentError.
  SceneObject* find(std::string_view name);
  /// The template name of a prototype (or of an object inside one); empty for other objects.
  std::string nameOf(const SceneObject& o) const;
  void add(std::string name, SceneObject& prototype);

 private:
  std::vector<std::pair<std::string, Ref<SceneObject>>> loaded_;
};

/// An object by its path of names from a root ("Canvas/Pause"), active or not; nullptr when none.
SceneObject* findByPath(World& world, std::string_view path);

/// Reads values into a running world (a bound call's argument, a field set by a tool): paths
/// name the world's objects, else a template; errors start with `where`.
class WorldContext final : public LoadContext {
 public:
  WorldContext(World& world, std::string where) : world_(world), where_(std::move(where)) {}
  [[noreturn]] void fail(std::string_view expected, const Json& got) override;
  [[noreturn]] void failMessage(std::string_view message) override;
  void push(std::string_view) override {}
  void push(size_t) override {}
  void pop() override {}
  SceneObject* resolveObject(std::string_view path) override;

 private:
  World& world_;
  std::string where_;
};

/// A clone of the named template; nullptr (and one error line) when it cannot be loaded.
SceneObject* instantiate(std::string_view templateName, Node* parent = nullptr);

struct AsyncLoad {
  float progress = 0;            // stops at 0.9 while activation is held
  bool allowActivation = true;   // false holds the new scene back once it is read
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

/// The state dump: every object (inactive and persistent ones too) with its world placement
/// and every reflected field of every component, in the JSON form scene files use.
Json dumpWorld(World& world, const std::string& sceneName);

/// Writes a reference the way scene files name it: a path, a template name, or null.
class PathNames final : public SaveContext {
 public:
  explicit PathNames(World& w) : world_(w) {}
  Json objectName(const SceneObject* o) override;

 private:
  World& world_;
};

}  // namespace engine
