// Content edited while a run steps: a material changes in place, the scene is built anew with
// what the game moved kept where it was, and a broken edit leaves everything as it was and
// names its fault until it is mended.
#include "engine/app/Alloc.h"
#include "engine/app/App.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/scene/ContentWatcher.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <unistd.h>

using namespace engine;

namespace {

// holds a template the way game components do: a reference resolved when the scene loads
class Spawner : public Behaviour {
  ENGINE_COMPONENT(Spawner, Behaviour)
 public:
  // Written in the scene file as the template's name. The test reads it after each edit to see
  // which prototype it points to.
  Ref<SceneObject> prefab;
};

}  // namespace

void Spawner::describe(Describe<Spawner>& d) { d.field("prefab", &Spawner::prefab); }

namespace {

namespace fs = std::filesystem;

// The tests edit this by searching its text for "0.5", "intensity" in quotes and "[1, 0, 0]", and
// change the first match, so each must stay present and come first where it is meant. Lamp has no
// position on purpose: one test relies on the file never placing it.
const char* kScene = R"({"objects": [
  {"name": "Lamp", "components": [{"type": "Light", "intensity": 0.5}]},
  {"name": "Box", "position": [1, 0, 0],
   "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": "LiveTint"}]}
]})";

struct LiveReloadRun : ::testing::Test {
  void SetUp() override {
    app::registerEngineTypes();
    // a folder of its own: ctest runs the cases side by side
    root = fs::temp_directory_path() /
           ("shmup-live-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "materials");
    fs::copy(std::string(SHMUP_SOURCE_DIR) + "/content/shaders", root / "shaders",
             fs::copy_options::recursive);
    write("materials/LiveTint.json",
          R"({"shader": "Standard", "properties": {"_Color": [1, 0, 0, 1]}})");
    write("scenes/Live.json", kScene);
  }
  void TearDown() override {
    runner.reset();
    fs::remove_all(root);
  }
  // a headless run that watches the folder, started on `scene` and one frame on
  void start(const std::string& scene) {
    app::Options o;
    o.headless = true;
    o.watch = true;
    o.content = root.string();
    o.scene = (root / scene).string();
    runner = std::make_unique<app::Runner>(o);
    ASSERT_TRUE(runner->start()) << runner->error();
    ASSERT_TRUE(runner->frame());
  }
  // a later modification time each write, as an editor saving the file would give it
  void write(const std::string& rel, const std::string& text) {
    fs::path p = root / rel;
    std::ofstream(p) << text;
    fs::last_write_time(p, fs::file_time_type::clock::now() + std::chrono::seconds(++ticks));
  }
  float intensity(app::Runner& r) {
    return findByPath(r.world(), "Lamp")->getComponent<Light>()->intensity;
  }
  fs::path root;
  int ticks = 0;
  std::unique_ptr<app::Runner> runner;
};

TEST_F(LiveReloadRun, EditsComeInBetweenFramesAndABrokenEditKeepsTheOldState) {
  ASSERT_NO_FATAL_FAILURE(start("scenes/Live.json"));
  app::Runner& r = *runner;
  Material* tint = Material::findAsset("LiveTint");
  ASSERT_TRUE(tint);
  EXPECT_EQ(tint->color(), Color(1, 0, 0, 1));
  // the game moves the box; the designer retunes the lamp and the material
  findByPath(r.world(), "Box")->node().setLocalPosition({5, 0, 2});
  write("materials/LiveTint.json",
        R"({"shader": "Standard", "properties": {"_Color": [0, 1, 0, 1]}})");
  std::string tuned = kScene;
  tuned.replace(tuned.find("0.5"), 3, "2.5");
  write("scenes/Live.json", tuned);
  ASSERT_TRUE(r.frame());
  EXPECT_EQ(Material::findAsset("LiveTint"), tint) << "the material changes in place";
  EXPECT_EQ(tint->color(), Color(0, 1, 0, 1));
  EXPECT_EQ(intensity(r), 2.5f);
  EXPECT_EQ(findByPath(r.world(), "Box")->node().localPosition(), vec3(5, 0, 2))
      << "an object the file did not move stays where the game had it";
  EXPECT_EQ(r.contentErrors(), "");
  std::string before = dumpWorld(r.world(), "Live").dump();

  // broken edits: a scene that names an unknown field, a material without its shader
  std::string bad = tuned;
  bad.replace(bad.find("\"intensity\""), 11, "\"intensty\"");
  write("scenes/Live.json", bad);
  write("materials/LiveTint.json", R"({"shader": "NoSuchShader", "properties": {}})");
  ASSERT_TRUE(r.frame());
  ASSERT_TRUE(r.frame());
  EXPECT_EQ(tint->color(), Color(0, 1, 0, 1));
  std::string errors = r.contentErrors();
  EXPECT_NE(errors.find("LiveTint.json: /shader"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Live.json: /objects/0/components/0/intensty (Lamp, Light)"),
            std::string::npos)
      << errors;
  std::string after = dumpWorld(r.world(), "Live").dump();
  // the same state, but two frames on
  Json a = Json::parse(before), b = Json::parse(after);
  EXPECT_EQ(a["objects"], b["objects"]);

  write("scenes/Live.json", tuned);
  write("materials/LiveTint.json",
        R"({"shader": "Standard", "properties": {"_Color": [0, 0, 1, 1]}})");
  ASSERT_TRUE(r.frame());
  EXPECT_EQ(r.contentErrors(), "") << "mended files clear their errors";
  EXPECT_EQ(tint->color(), Color(0, 0, 1, 1));
}

TEST_F(LiveReloadRun, AnObjectTheFileMovesGoesWhereTheFileSays) {
  ASSERT_NO_FATAL_FAILURE(start("scenes/Live.json"));
  app::Runner& r = *runner;
  findByPath(r.world(), "Box")->node().setLocalPosition({5, 0, 2});
  findByPath(r.world(), "Lamp")->node().setLocalPosition({0, 7, 0});
  std::string moved = kScene;
  moved.replace(moved.find("[1, 0, 0]"), 9, "[3, 0, 0]");
  write("scenes/Live.json", moved);
  ASSERT_TRUE(r.frame());
  EXPECT_EQ(findByPath(r.world(), "Box")->node().localPosition(), vec3(3, 0, 0));
  EXPECT_EQ(findByPath(r.world(), "Lamp")->node().localPosition(), vec3(0, 7, 0));
}

TEST_F(LiveReloadRun, AnEditedTemplateIsWhatTheNextCloneAndItsHoldersGet) {
  registerType<Spawner>();
  fs::create_directories(root / "templates");
  write("templates/LiveSpark.json",
        R"({"objects": [{"name": "Spark", "components": [{"type": "Light", "intensity": 1}]}]})");
  write(
      "scenes/Spawn.json",
      R"({"objects": [{"name": "Spawner", "components": [{"type": "Spawner", "prefab": "LiveSpark"}]}]})");
  ASSERT_NO_FATAL_FAILURE(start("scenes/Spawn.json"));
  app::Runner& r = *runner;
  auto held = [&] {
    SceneObject* p = findByPath(r.world(), "Spawner")->getComponent<Spawner>()->prefab.get();
    return p ? p->getComponent<Light>()->intensity : -1.f;
  };
  EXPECT_EQ(held(), 1.f);
  write("templates/LiveSpark.json",
        R"({"objects": [{"name": "Spark", "components": [{"type": "Light", "intensity": 4}]}]})");
  ASSERT_TRUE(r.frame());
  EXPECT_EQ(held(), 4.f) << "the holder's reference now names the new prototype";
  SceneObject* clone = instantiate("LiveSpark");
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->getComponent<Light>()->intensity, 4.f);
  write(
      "templates/LiveSpark.json",
      R"({"objects": [{"name": "Spark", "components": [{"type": "Light", "intensity": "bright"}]}]})");
  ASSERT_TRUE(r.frame());
  EXPECT_EQ(held(), 4.f) << "a broken template keeps the one in use";
  EXPECT_NE(r.contentErrors().find("LiveSpark.json: /objects/0/components/0/intensity"),
            std::string::npos)
      << r.contentErrors();
  EXPECT_EQ(instantiate("LiveSpark")->getComponent<Light>()->intensity, 4.f);
}

TEST_F(LiveReloadRun, AnEditedShaderChangesInPlaceAndABrokenOneKeepsItsOldSettings) {
  ASSERT_NO_FATAL_FAILURE(start("scenes/Live.json"));
  app::Runner& r = *runner;
  Shader* standard = Shader::find("Standard");
  ASSERT_TRUE(standard);
  int opaque = standard->queue;
  std::ifstream in(root / "shaders/Standard.glsl");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_NE(text.find("//! queue opaque"), std::string::npos);
  auto with = [&](const std::string& queue) {
    std::string t = text;
    t.replace(t.find("//! queue opaque"), 16, "//! queue " + queue);
    return t;
  };
  write("shaders/Standard.glsl", with("transparent"));
  ASSERT_TRUE(r.frame());
  EXPECT_EQ(Shader::find("Standard"), standard);
  EXPECT_GT(standard->queue, opaque);
  int transparent = standard->queue;
  write("shaders/Standard.glsl", with("sideways"));
  ASSERT_TRUE(r.frame());
  EXPECT_EQ(standard->queue, transparent);
  EXPECT_NE(r.contentErrors().find("Standard.glsl"), std::string::npos) << r.contentErrors();
  EXPECT_EQ(Material::findAsset("LiveTint")->shader(), standard);
}

TEST_F(LiveReloadRun, TheWatchersThreadGathersEditsAndAQuietPollAllocatesNothing) {
  ContentWatcher watcher(root.string());
  // a folder made after the start is watched as well
  fs::create_directories(root / "templates");
  int64_t before = app::allocationCount();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(watcher.poll().empty());
  EXPECT_EQ(app::allocationCount() - before, 0) << "nothing changed: a flag, no scan";
  struct Case {
    const char* file;
    bool settle;  // taken in on the caller's thread, else left to the watcher's own
  };
  for (Case c : {Case{"materials/LiveTint.json", false}, Case{"scenes/Live.json", true},
                 Case{"templates/LiveNew.json", false}}) {
    write(c.file, "{}");
    if (c.settle) watcher.settle();
    std::vector<std::string> seen = watcher.poll();
    // the thread hears of the write soon after it: wait for it, within a generous bound
    for (int i = 0; i < 500 && seen.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      seen = watcher.poll();
    }
    ASSERT_EQ(seen.size(), 1u) << c.file;
    EXPECT_EQ(seen[0], (root / c.file).string());
    EXPECT_TRUE(watcher.poll().empty()) << "each edit is told once";
  }
}

}  // namespace
