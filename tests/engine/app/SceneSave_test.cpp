// Saving a tuned scene from the inspector: Ctrl+S writes the edited values back into the file
// in its own order and spelling, leaves what the file left out out, and the saved file loads
// to the tuned state; a scene the world no longer matches is still written whole.
#include "engine/app/App.h"
#include "engine/app/Inspector.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Light.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

// keys in an order no sorted writer would keep, a left-out field, a reference by path and one
// to a template by name
const char* kScene = R"({
 "objects": [
  {
   "name": "Lamp",
   "position": [1, 2, 3],
   "components": [
    {"type": "Light", "intensity": 0.5, "color": [1, 0.5, 0.25, 1]}
   ],
   "children": [
    {"name": "Shade", "scale": [2, 2, 2], "rotation": [0, 90, 0]}
   ]
  },
  {"name": "Gone", "tag": "Player"}
 ]
}
)";

struct SceneSave : ::testing::Test {
  void SetUp() override {
    app::registerEngineTypes();
    dir = fs::temp_directory_path() /
          ("shmup-scenesave-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "Tuned.json").string();
    std::ofstream(path) << kScene;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string text() const {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
  std::string path;
};

TEST_F(SceneSave, CtrlSWritesTheEditedValuesInTheFilesOwnOrderAndTheFileLoadsTuned) {
  {
    World w;
    Scenes& scenes = w.system<Scenes>();
    scenes.loadNow(path);
    SceneObject* lamp = findByPath(w, "Lamp");
    ASSERT_TRUE(lamp);
    // as the inspector edits: through the field's reflection, then noted
    Light* light = lamp->getComponent<Light>();
    ASSERT_TRUE(light);
    light->intensity = 2.25f;
    scenes.noteEdit(*lamp, 0, "intensity");
    lamp->node().setLocalPosition({4, 5, 6});
    scenes.noteEdit(*lamp, -1, "position");
    // the game changes other values by itself: they are not the designer's and stay as filed
    light->color = Color(0, 0, 0, 1);
    findByPath(w, "Lamp/Shade")->node().setLocalScale({9, 9, 9});
    w.destroyNow(*findByPath(w, "Gone"));

    app::Inspector inspector(w);
    inspector.setVisible(true);
    Input& in = w.system<Input>();
    in.apply(InputEvent::keyEvent(Key::LeftCtrl, true));
    in.apply(InputEvent::keyEvent(Key::S, true));
    inspector.onInput(in);
    EXPECT_EQ(inspector.status(), "saved " + path);
    EXPECT_TRUE(scenes.edits().empty());
  }
  std::string saved = text();
  // the file's own order: name before position before components, intensity before color
  size_t name = saved.find("\"Lamp\""), pos = saved.find("\"position\""),
         comps = saved.find("\"components\""), intensity = saved.find("\"intensity\""),
         color = saved.find("\"color\"");
  ASSERT_NE(color, std::string::npos) << saved;
  EXPECT_TRUE(name < pos && pos < comps && comps < intensity && intensity < color) << saved;
  EXPECT_EQ(saved.find("\"range\""), std::string::npos) << "a left-out field stays out";
  EXPECT_NE(saved.find("\"Gone\""), std::string::npos) << "a destroyed object is still filed";
  Json doc = Json::parse(saved);
  EXPECT_EQ(doc["objects"][0]["components"][0]["color"].dump(), "[1,0.5,0.25,1]")
      << "an unedited value keeps the file's spelling";
  EXPECT_EQ(doc["objects"][0]["position"].dump(), "[4.0,5.0,6.0]");

  World again;
  again.system<Scenes>().loadNow(path);
  SceneObject* lamp = findByPath(again, "Lamp");
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->getComponent<Light>()->intensity, 2.25f);
  EXPECT_EQ(lamp->getComponent<Light>()->color, Color(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(lamp->node().localPosition(), vec3(4, 5, 6));
  EXPECT_EQ(findByPath(again, "Lamp/Shade")->node().localScale(), vec3(2, 2, 2));
  EXPECT_EQ(findByPath(again, "Gone")->tag(), "Player");
}

TEST_F(SceneSave, ASaveThatCannotBeWrittenLeavesTheFileAndSaysWhy) {
  World w;
  Scenes& scenes = w.system<Scenes>();
  scenes.loadNow(path);
  SceneObject* lamp = findByPath(w, "Lamp");
  lamp->node().setLocalPosition({7, 7, 7});
  scenes.noteEdit(*lamp, -1, "position");
  fs::remove(path);
  fs::create_directory(path);  // a folder where the file was: nothing can replace it
  app::Inspector inspector(w);
  EXPECT_FALSE(inspector.save());
  EXPECT_NE(inspector.status().find("not saved: " + path), std::string::npos) << inspector.status();
  EXPECT_EQ(scenes.edits().size(), 1u) << "the edit is kept for the next try";
  EXPECT_FALSE(fs::exists(path + ".saving"));
}

}  // namespace
