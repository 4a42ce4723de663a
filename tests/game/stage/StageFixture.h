/// A small stage built from JSON in a world of its own, stepped frame by frame at 1/60 s.
#pragma once

#include "engine/app/App.h"
#include "engine/core/World.h"
#include "engine/reflect/Type.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scene.h"
#include "game/Registry.h"

#include <gtest/gtest.h>

#include <string>

namespace stagetest {

/// A stage in a world of its own; not a test itself, so a table can build one per row.
struct StageWorld {
  StageWorld() { registerTypes(); }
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
      // shaders, materials and clips the stage's components draw and play with
      engine::content::setRoot(std::string(SHMUP_SOURCE_DIR) + "/content");
      return true;
    }();
    (void)registered;
  }
  void load(const std::string& json) {
    engine::buildObjects(world, engine::Json::parse(json), "test.json");
  }
  void frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
  /// An object by path, active or not.
  engine::SceneObject* at(const std::string& path) { return engine::findByPath(world, path); }
  template <class T>
  T& component(const std::string& path) {
    engine::SceneObject* o = at(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  engine::World world;
};

struct StageFixture : ::testing::Test, StageWorld {};

}  // namespace stagetest
