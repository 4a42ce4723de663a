// A small stage for the arsenal's unit tests: a content folder of its own with the templates a
// test writes, a scene built from JSON text, and frames stepped at a fixed 1/60 s.
#pragma once

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/Registry.h"
#include "game/stage/SceneManager.h"
#include "game/stage/TimerManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace arsenal_test {

inline constexpr float kDt = 1.f / 60.f;

/// Not a test itself, so a test may build several in turn (one per row of a table).
struct Stage {
  Stage() {
    static bool registered = [] {
      engine::app::registerEngineTypes();
      shmup::registerGameTypes();
      return true;
    }();
    (void)registered;
    static int serial = 0;
    dir = std::filesystem::temp_directory_path() /
          ("arsenal_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "scenes");
    previousRoot = engine::content::root();
    engine::content::setRoot(dir.string());
    engine::Random::global().reseed(1);
    // the stage singletons of an earlier test's world must not be found through this one's handles
    shmup::SceneManager::sceneManager.reset();
    shmup::TimerManager::timerManager.reset();
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  ~Stage() {
    std::filesystem::remove_all(dir);
    engine::content::setRoot(previousRoot);
  }
  /// A template file content/templates/<name>.json with one root object.
  void writeTemplate(const std::string& name, const std::string& objectJson) {
    std::ofstream(dir / "templates" / (name + ".json")) << "{\"objects\": [" << objectJson << "]}";
  }
  void load(const std::string& objectsJson) {
    std::ofstream(dir / "scenes" / "Test.json") << "{\"objects\": [" << objectsJson << "]}";
    world.system<engine::Scenes>().loadNow("Test");
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(kDt);
  }
  engine::SceneObject& find(const std::string& path) {
    engine::SceneObject* o = engine::findByPath(world, path);  // inactive ones too
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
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

  std::filesystem::path dir;
  std::string previousRoot;
  engine::World world;
  std::vector<engine::SceneObject*> scratch;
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

}  // namespace arsenal_test
