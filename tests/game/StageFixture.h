/// A small stage for the game's tests, in a world of its own stepped frame by frame at 1/60 s:
/// built from JSON text against the shipped content (StageWorld), or from scene and template
/// files in a content folder of its own (FileStage).
#pragma once

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/Registry.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TimerManager.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace stagetest {

inline constexpr float kDt = 1.f / 60.f;

inline std::string shippedContent() { return std::string(SHMUP_SOURCE_DIR) + "/content"; }

/// A stage in a world of its own; not a test itself, so a table can build one per row.
struct StageWorld {
  StageWorld() {
    registerTypes();
    // shaders, materials and clips the stage's components draw and play with
    engine::content::setRoot(shippedContent());
    engine::Random::global().reseed(1);
    // a test never reads or writes the player's own save file, and starts from an empty store
    engine::SaveStore::openShared(":memory:");
  }
  StageWorld(const StageWorld&) = delete;
  StageWorld& operator=(const StageWorld&) = delete;

  static void registerTypes() {
    static bool registered = [] {
      engine::app::registerEngineTypes();
      shmup::registerGameTypes();
      // rooms the app may not register yet
      engine::registerType<engine::Camera>();
      engine::registerType<engine::ui::Canvas>();
      engine::registerType<engine::ui::RectNode>();
      engine::registerType<engine::ui::Text>();
      return true;
    }();
    (void)registered;
  }
  /// Builds a whole scene document given as text.
  void load(const std::string& json) {
    engine::buildObjects(world, engine::Json::parse(json), "test.json");
  }
  void frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
  /// An object by path, active or not; nullptr when there is none.
  engine::SceneObject* at(const std::string& path) { return engine::findByPath(world, path); }
  /// An object by path, active or not; throws when there is none.
  engine::SceneObject& find(const std::string& path) {
    engine::SceneObject* o = at(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  /// A component by its object's path; a missing one fails the test where it is asked for.
  template <class T>
  T& component(const std::string& path) {
    engine::SceneObject* o = at(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  /// A component by its object's path; throws when there is none.
  template <class T>
  T& get(const std::string& path) {
    T* c = find(path).getComponent<T>();
    if (!c) throw std::runtime_error("no component on " + path);
    return *c;
  }
  int countTagged(const char* tag) {
    scratch.clear();
    world.findAllWithTag(tag, scratch);
    return static_cast<int>(scratch.size());
  }
  /// Live objects with this name (clones keep their template's name).
  int countNamed(const std::string& name) {
    int n = 0;
    world.forEachObject([&](engine::SceneObject& o) {
      if (o.name() == name && o.activeInHierarchy()) ++n;
    });
    return n;
  }

  engine::World world;
  std::vector<engine::SceneObject*> scratch;
};

struct StageFixture : ::testing::Test, StageWorld {};

/// A stage whose scene and templates are files in a content folder of its own, written by the
/// test, so templates are cloned by name as the game clones them.
struct FileStage : StageWorld {
  FileStage() {
    static int serial = 0;
    dir = std::filesystem::temp_directory_path() /
          ("stage_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "scenes");
    engine::content::setRoot(dir.string());
  }
  ~FileStage() {
    std::filesystem::remove_all(dir);
    engine::content::setRoot(shippedContent());
  }
  /// A template file content/templates/<name>.json with one root object.
  void writeTemplate(const std::string& name, const std::string& objectJson) {
    std::ofstream(dir / "templates" / (name + ".json"))
        << onceEach("{\"objects\": [" + objectJson + "]}");
  }
  /// A scene file of these root objects, loaded as the game loads a scene.
  void loadScene(const std::string& objectsJson) {
    std::ofstream(dir / "scenes" / "Test.json") << onceEach("{\"objects\": [" + objectsJson + "]}");
    world.system<engine::Scenes>().loadNow("Test");
  }
  /// Cases write a fixture's settings and then the ones they change, as a key written again;
  /// a content file holds each key once, so the file gets the later value. Text that is no JSON
  /// is written as it is, for the loader to report.
  static std::string onceEach(const std::string& text) {
    engine::Json doc = engine::Json::parse(text, nullptr, false);
    return doc.is_discarded() ? text : doc.dump();
  }

  std::filesystem::path dir;
};

/// A slider laid out the way bars and gauges are: background, then a fill area whose first
/// child carries the fill image.
inline std::string sliderJson(const std::string& name, bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "RectNode"}, {"type": "Slider"}],
      "children": [{"name": "Background", "components": [{"type": "RectNode"}]},
                   {"name": "FillArea", "components": [{"type": "RectNode"}],
                    "children": [{"name": "Fill", "components": [{"type": "RectNode"},
                                  {"type": "Image", "color": [0, 1, 0, 1]}]}]}]})";
}

}  // namespace stagetest
