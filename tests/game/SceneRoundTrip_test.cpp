// Every scene of the build list written back from the world it loaded into, and loaded again,
// gives the same dump: every field's written form reads back to the same value.
#include "engine/app/App.h"
#include "engine/scene/Scene.h"
#include "engine/store/SaveStore.h"
#include "game/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

engine::Json loadAndDump(const std::string& nameOrPath) {
  engine::World w;
  engine::Scenes& scenes = w.system<engine::Scenes>();
  scenes.loadNow(nameOrPath);
  return engine::dumpWorld(w, scenes.activeName());
}

// Every value the file names, written back from the objects the loader made of it (asleep, so
// nothing has run that changes them).
std::string writtenBack(const std::string& name) {
  engine::World w;
  engine::SceneSource source;
  source.path = engine::content::scenePath(name);
  source.name = name;
  source.text = engine::readTextFile(source.path);
  std::vector<engine::SceneObject*> made;
  engine::LoadOptions o;
  o.wake = false;
  o.made = &made;
  engine::buildObjects(w, engine::parseJsonText(source.text, source.path), source.path, o);
  for (engine::SceneObject* m : made) source.objects.emplace_back(m);
  return engine::writeScene(w, source, nullptr);
}

TEST(SceneRoundTrip, EveryBuildListSceneLoadsSavesAndLoadsToTheSameDump) {
  engine::app::registerEngineTypes();
  shmup::registerGameTypes();
  engine::content::setRoot(std::string(SHMUP_SOURCE_DIR) + "/content");
  engine::SaveStore::openShared(":memory:");
  fs::path dir = fs::temp_directory_path() / ("shmup-roundtrip-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> build;
  {
    engine::World w;
    build = w.system<engine::Scenes>().buildList();
  }
  ASSERT_GE(build.size(), 20u);
  for (const std::string& name : build) {
    SCOPED_TRACE(name);
    std::string path = (dir / (name + ".json")).string();
    std::ofstream(path) << writtenBack(name);
    engine::Json first = loadAndDump(name);
    engine::Json second = loadAndDump(path);
    ASSERT_EQ(first["objects"].size(), second["objects"].size());
    for (size_t i = 0; i < first["objects"].size(); ++i)
      EXPECT_TRUE(first["objects"][i] == second["objects"][i])
          << first["objects"][i]["path"] << " differs after the round trip:\n"
          << first["objects"][i].dump().substr(0, 1500) << "\n"
          << second["objects"][i].dump().substr(0, 1500);
  }
  fs::remove_all(dir);
}

}  // namespace
