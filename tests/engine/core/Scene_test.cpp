// Scene and template files: what loads, what is rejected and how, templates and the dump.
#include "Probes.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace engine;
using probes::Everything;
using probes::Recorder;

namespace {

// Feeds JSON to the content loaders and checks the objects, references, wake-up journal and error
// texts that come out. buildObjects turns a parsed document straight into objects of the world,
// while Scenes and Templates read files by name below the content root set here, so a test writes
// its files before the load or find that needs them. Tests of malformed documents expect a
// ContentError that holds the file and the place. The content root and the probes journal outlive
// a single test, so the fixture puts the root back and a test clears the journal before it relies
// on it.
struct SceneTest : ::testing::Test {
  SceneTest() {
    probes::registerAll();
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process get the same path again, so each must leave it removed.
    dir = std::filesystem::temp_directory_path() / ("scene_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "scenes");
    // The world member is already constructed here, because members are initialised before the
    // constructor body runs. Only what is loaded later sees this root.
    content::setRoot(dir.string());
  }
  ~SceneTest() override {
    // The destructor body runs before the members are destroyed, so the world is still alive while
    // its content files go away.
    std::filesystem::remove_all(dir);
    content::setRoot("content");
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // loader opens the file. A stream creates no folders: rel must lie in the root, templates or
  // scenes, and a failed open would pass silently.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::filesystem::path dir;
  World world;
};

TEST_F(SceneTest, LoadsEveryKindOfFieldAndForwardReferences) {
  // Holder comes first and refers to Target and Target/Foot, which stand later in the document, so
  // paths can be resolved only once the objects of the whole file exist.
  Json doc = Json::parse(R"({ "objects": [
    { "name": "Holder", "components": [ { "type": "Everything",
        "flag": true, "count": 3, "speed": 2.5, "title": "hi", "offset": [1, 2, 3],
        "tint": [1, 0, 0, 0.5], "mood": "Angry", "numbers": [1, 2],
        "legs": [ { "length": 2, "foot": "Target/Foot" } ], "curve": [[0, 0], [1, 10]],
        "target": "Target", "recorder": "Target", "points": ["Target", "Target/Foot"],
        "clamped": 99 } ] },
    { "name": "Target", "position": [0, 5, 0], "components": [ { "type": "Recorder" } ],
      "children": [ { "name": "Foot", "position": [1, 0, 0] } ] } ] })");
  auto roots = buildObjects(world, doc, "test.json");
  ASSERT_EQ(roots.size(), 2u);
  auto* e = roots[0]->getComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->count, 3);
  EXPECT_EQ(e->title, "hi");
  EXPECT_EQ(e->offset, vec3(1, 2, 3));
  EXPECT_EQ(e->tint.a, 0.5f);
  EXPECT_EQ(e->mood, probes::Mood::Angry);
  EXPECT_EQ(e->numbers, (std::vector<int>{1, 2}));
  ASSERT_EQ(e->legs.size(), 1u);
  // position() is in world space: Foot at (1, 0, 0) below Target at (0, 5, 0) gives (1, 5, 0).
  EXPECT_EQ(e->legs[0].foot->position(), vec3(1, 5, 0));
  // Halfway between the keys (0, 0) and (1, 10) the curve gives 5.
  EXPECT_FLOAT_EQ(e->curve.evaluate(0.5f), 5.f);
  EXPECT_EQ(e->target.get(), roots[1]);
  // The same path "Target" serves two kinds of field: target takes the object itself, recorder
  // takes the Recorder component found on it.
  EXPECT_EQ(e->recorder.get(), roots[1]->getComponent<Recorder>());
  EXPECT_EQ(e->points.size(), 2u);
  EXPECT_EQ(e->clamped, 10);  // through its setter
}

TEST_F(SceneTest, BadContentGetsOneErrorNamingThePlaceAndNothingIsLeft) {
  // One bad value for the components key of object A. The text is pasted in as raw JSON, so it
  // need not be an array.
  struct Case {
    const char* component;  // the first object's components
    // Only a part of the expected text; the file name in front is checked apart from it.
    const char* message;
  };
  // A place is written as a path with indices from 0, followed by the object and component type:
  // /legs/1/length (A, Everything) is the length of the second leg. The large integers are picked
  // for their width: 9223372036854775807 is the largest signed 64-bit value and
  // 18446744073709551615 the largest unsigned one. Cutting either down to 32 bits would give a
  // harmless looking -1, so the range has to be checked before the value is narrowed. -9.3e18 lies
  // just below the smallest signed 64-bit value.
  const Case cases[] = {
      {R"([{"type": "Nope"}])",
       "/objects/0/components/0/type (A): unknown component type \"Nope\""},
      {R"([{"type": "Recorder", "bogus": 1}])",
       "/objects/0/components/0/bogus (A, Recorder): unknown field \"bogus\""},
      {R"([{"type": "Recorder", "calls": "three"}])",
       "/objects/0/components/0/calls (A, Recorder): expected an integer, got \"three\""},
      {R"([{"type": "Recorder", "calls": 1.5}])", "expected an integer, got 1.5"},
      {R"([{"type": "Recorder", "other": "Nowhere/Thing"}])",
       "/other (A, Recorder): expected a path that names an object or template"},
      {R"([{"type": "Everything", "recorder": "A"}])",
       "expected an object with a Recorder component"},
      {R"([{"type": "Everything", "mood": "Happy"}])",
       "/mood (A, Everything): expected a member name or its integer value"},
      {R"([{"type": "Everything", "offset": [1, 2]}])",
       "/offset (A, Everything): expected [x, y, z], got [1,2]"},
      {R"([{"type": "Everything", "legs": [{}, {"length": "x"}]}])",
       "/legs/1/length (A, Everything): expected a number"},
      {R"([{"type": "Everything", "curve": [[1, 0], [0, 1]]}])",
       "/curve/1 (A, Everything): expected keys in time order"},
      {R"({"type": "Recorder"})", "/objects/0/components (A): expected an array of components"},
      {R"([{"type": "Behaviour"}])", "\"Behaviour\" is an abstract component type"},
      {R"([{"type": "Inert", "weight": -1}])",
       "/objects/0/components/0 (A, Inert): weight must not be negative"},
      // values out of range for their type, named with what was expected
      {R"([{"type": "Everything", "mood": 99}])",
       "/mood (A, Everything): expected a member name or the integer value of a member, got 99"},
      {R"([{"type": "Everything", "mood": -5}])", "/mood (A, Everything): expected a member"},
      {R"([{"type": "Everything", "mood": 18446744073709551615}])", "/mood (A, Everything)"},
      {R"([{"type": "Everything", "speed": 1e300}])",
       "/speed (A, Everything): expected a number from -3.4e38 to 3.4e38"},
      {R"([{"type": "Everything", "offset": [0, -1e39, 0]}])",
       "/offset/1 (A, Everything): expected a number from -3.4e38 to 3.4e38"},
      {R"([{"type": "Everything", "count": 1e30}])",
       "/count (A, Everything): expected an integer from -2147483648 to 2147483647, got 1e+30"},
      {R"([{"type": "Everything", "count": 9223372036854775807}])",
       "expected an integer from -2147483648 to 2147483647"},
      {R"([{"type": "Everything", "count": 18446744073709551615}])",
       "expected an integer from -2147483648 to 2147483647"},
      {R"([{"type": "Everything", "numbers": [1, -9.3e18]}])",
       "/numbers/1 (A, Everything): expected an integer from"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // B is valid and has a Recorder of its own, so the checks below also show that a good
    // neighbour is neither kept nor woken when A fails.
    std::string text = std::string(R"({"objects": [{"name": "A", "components": )") + c.component +
                       R"(}, {"name": "B", "components": [{"type": "Recorder"}]}]})";
    probes::journal().clear();
    try {
      buildObjects(world, Json::parse(text), "bad.json");
      // This records a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // rfind with position 0 can match only at the very start, which makes this a test that the
      // message begins with the file name.
      EXPECT_EQ(std::string(e.what()).rfind("bad.json: ", 0), 0u) << e.what();
    }
    // One world serves all the cases, so anything left over by one would also spoil the count of
    // the next.
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_TRUE(probes::journal().empty());  // nothing woke
  }
}

TEST_F(SceneTest, ObjectLevelErrors) {
  // Here the fault lies in the object or the document, not in a component field. A child without a
  // name is reported as "Object", hence A/Object. A slash is refused in names because it separates
  // the steps of a path. The last case nests arrays beyond the limit, and its message spells out
  // the whole place down to the level where reading stopped.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"objects": [{"name": "A", "layer": 40}]})",
       "/objects/0/layer (A): expected a layer from 0 to 31"},
      {R"({"objects": [{"name": "A", "colour": 1}]})",
       "/objects/0/colour (A): unknown object key \"colour\""},
      {R"({"objects": [{"name": "A/B"}]})", "/objects/0/name: expected a name without '/'"},
      {R"({"things": []})", "expected a document"},
      {R"({"objects": [{"name": "A", "template": "Nowhere"}]})",
       "/objects/0/template (A): no template named \"Nowhere\""},
      {R"({"objects": [{"name": "A", "children": [{"template": 7}]}]})",
       "/objects/0/children/0/template (A/Object): expected a template name, got 7"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "title": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}]}]})",
       "bad.json: /objects/0/components/0/title/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"
       "0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0: nested deeper "
       "than 64 levels"},
  };
  for (auto [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      buildObjects(world, Json::parse(text), "bad.json");
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST_F(SceneTest, EveryPathResolverWalksTheSameWay) {
  SceneObject& stage = world.create("Stage");
  SceneObject& player = world.create("Player", &stage.node());
  SceneObject& hidden = world.create("Hidden", &stage.node());
  SceneObject& deep = world.create("Deep", &hidden.node());
  // Deep keeps its own active flag but sits below an inactive parent, so World::find must miss
  // both of them while the other two resolvers still reach them.
  hidden.setActive(false);
  // Only this second Stage has an Extra, so "Stage/Extra" resolves only if the walk goes on to the
  // next root of the same name after the first has no match.
  SceneObject& again = world.create("Stage");  // roots may share a name
  SceneObject& extra = world.create("Extra", &again.node());
  // Destroyed at once, so "Gone/Player" must find nothing, even though a Player exists elsewhere
  // in the world.
  world.destroyNow(world.create("Gone"));
  WorldContext values(world, "test");
  // A path with the two answers it may have: one for the search that skips inactive objects, one
  // for the resolvers that include them. They differ only where Hidden is on the way.
  struct Case {
    const char* path;
    SceneObject* active;  // World::find
    SceneObject* any;     // findByPath and a value read into the world
  };
  // "Stage" alone gives the root made first of the two. A "." step stays on the object reached so
  // far, so "Stage/./Player" equals "Stage/Player".
  const Case cases[] = {
      {"Stage/Player", &player, &player},    {"Stage/Hidden", nullptr, &hidden},
      {"Stage/Hidden/Deep", nullptr, &deep}, {"Stage/Extra", &extra, &extra},
      {"Stage/./Player", &player, &player},  {"Stage/Nobody", nullptr, nullptr},
      {"Gone/Player", nullptr, nullptr},     {"Stage", &stage, &stage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(world.find(c.path), c.active);
    EXPECT_EQ(findByPath(world, c.path), c.any);
    EXPECT_EQ(values.resolveObject(c.path), c.any);
  }
}

TEST_F(SceneTest, AFileNamesItsOwnObjectsFirstAndATemplateItsRootAsDot) {
  SceneObject& canvas = world.create("Canvas");
  world.create("Label", &canvas.node());
  // This Canvas and its Label are in the world before the file is read and match the same path as
  // the file's own pair. The file's Canvas is inactive, so the test also shows that being inactive
  // does not make it lose to the active one outside.
  world.makePersistent(canvas);
  auto roots = buildObjects(world, Json::parse(R"({ "objects": [
    { "name": "Holder", "components": [ { "type": "Everything", "target": "Canvas/Label" } ] },
    { "name": "Canvas", "active": false, "children": [ { "name": "Label" } ] } ] })"),
                            "own.json");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->getComponent<Everything>()->target.get(),
            &roots[1]->node().child(0)->object());

  write("templates/Loop.json", R"({"objects": [{"name": "Loop",
      "components": [{"type": "Recorder", "other": "."}]}]})");
  // The first find reads the file and returns the prototype, whose "." reference points at the
  // prototype itself.
  SceneObject* proto = world.system<Templates>().find("Loop");
  ASSERT_NE(proto, nullptr);
  EXPECT_EQ(proto->getComponent<Recorder>()->other.get(), proto);
  // Cloning has to redirect references that point inside the prototype. Copied as it stands, the
  // pointer would still lead to proto.
  SceneObject& copy = world.clone(*proto);
  EXPECT_EQ(copy.getComponent<Recorder>()->other.get(), &copy);
}

TEST_F(SceneTest, SyntaxErrorNamesTheLine) {
  // The comma before the closing brace is the syntax error. It stands on the third line, counted
  // from 1, which is the 3 in the message.
  write("scenes/Broken.json", "{\n  \"objects\": [\n    { \"name\": \"A\", }\n  ]\n}\n");
  try {
    world.system<Scenes>().loadNow("Broken");
    ADD_FAILURE();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Broken.json:3: not valid JSON"), std::string::npos)
        << e.what();
  }
}

// Whatever a file holds, reading it ends in one content error at its place, never in a fault
// of the process: deep nesting (read and written without recursion), numbers no type holds.
TEST_F(SceneTest, HostileFilesGetAContentErrorWithTheirPlace) {
  // Each of the 5000 levels adds an object and an array, so the JSON is about 10000 levels deep.
  // Every opening piece is closed by one "]}", and the last one closes the outer array and the
  // document.
  std::string deepChildren = R"({"objects": [)";
  for (int i = 0; i < 5000; ++i) deepChildren += R"({"name": "N", "children": [)";
  for (int i = 0; i < 5000; ++i) deepChildren += "]}";
  deepChildren += "]}";
  // The first two are well-formed JSON and fail by their depth, so the message gives a path; only
  // its beginning is compared. The last two hold numbers beyond the largest double, about 1.8e308,
  // and fail while the text is parsed. No path is known then, so the message gives a line instead:
  // 2 for the position on the second line, 1 for the bare number.
  const std::pair<std::string, std::string> cases[] = {
      {deepChildren,
       "Deep.json: /objects/0/children/0/children/0/children/0/children/0/children/0"},
      {std::string(100000, '[') + std::string(100000, ']'), "Deep.json: /0/0/0/0/0/0/0/0/0/0"},
      {R"({"objects": [{"name": "A",
        "position": [0, 1e999, 0]}]})",
       "Deep.json:2: not valid content"},
      {" 9e308 ", "Deep.json:1: not valid content"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    // Every case overwrites the same file, so loadNow has to read it afresh each time.
    write("scenes/Deep.json", text);
    try {
      world.system<Scenes>().loadNow("Deep");
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    EXPECT_EQ(world.objectCount(), 0u);
  }
}

TEST_F(SceneTest, ATemplateThatNeedsItselfNamesTheCycle) {
  // The root is called Shot, so the path StageShot matches no object of this file and is looked up
  // as a template, which is the file being read.
  write("templates/StageShot.json", R"({"objects": [{"name": "Shot",
      "components": [{"type": "Everything", "target": "StageShot"}]}]})");
  write("templates/Ping.json", R"({"objects": [{"name": "Ping",
      "components": [{"type": "Everything", "target": "Pong"}]}]})");
  write("templates/Pong.json", R"({"objects": [{"name": "Pong",
      "components": [{"type": "Everything", "target": "Ping"}]}]})");
  // The error belongs to the file that closes the circle, not to the one asked for. Finding Ping
  // reads Ping.json, which needs Pong; Pong.json then asks for Ping, still being read, so the
  // place lies in Pong.json and the chain reads Ping -> Pong -> Ping.
  const std::pair<const char*, const char*> cases[] = {
      {"StageShot",
       "StageShot.json: /objects/0/components/0/target (Shot, Everything): template "
       "cycle StageShot -> StageShot"},
      {"Ping",
       "Pong.json: /objects/0/components/0/target (Pong, Everything): template cycle "
       "Ping -> Pong -> Ping"},
  };
  for (auto [name, message] : cases) {
    SCOPED_TRACE(name);
    try {
      world.system<Templates>().find(name);
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    EXPECT_EQ(world.objectCount(), 0u);
  }
}

TEST_F(SceneTest, AssetAndTemplateNamesStayInsideTheContentFolder) {
  for (const char* name :
       {"../../../../elsewhere/evil", "/etc/passwd", "a/../../b", "a//b", "./a", "a\\..\\b", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(isContentName(name));
    // A name that is not allowed gives null and does not throw, unlike a template file that exists
    // but holds bad content.
    EXPECT_EQ(world.system<Templates>().find(name), nullptr);
  }
  // A single slash leads into a subfolder, and a dot within a name is allowed; only whole steps
  // such as "." and ".." are refused.
  for (const char* name : {"Glow", "ui/Button", "Ship.v2"}) EXPECT_TRUE(isContentName(name));
}

TEST_F(SceneTest, TemplateIsReadOnceClonedWithItsOwnPathsAndNamedInTheDump) {
  // Paths inside a template start below its root, so the root's child is "Trail" and not
  // "Bullet/Trail".
  write("templates/Bullet.json", R"({"objects": [{"name": "Bullet", "tag": "Bullet",
      "components": [{"type": "Recorder", "other": "Trail"}],
      "children": [{"name": "Trail"}]}]})");
  write("scenes/Range.json", R"({"objects": [{"name": "Gun",
      "components": [{"type": "Everything", "target": "Bullet"}]}]})");
  auto& scenes = world.system<Scenes>();
  // Gun's target names no object of the scene, so this load also reads the Bullet template. That
  // is what lets the file be deleted further down.
  scenes.loadNow("Range");
  EXPECT_EQ(scenes.activeName(), "Range");
  auto* gun = world.find("Gun")->getComponent<Everything>();
  ASSERT_TRUE(gun->target);
  // The field refers to the prototype itself; no copy is placed in the scene until someone clones
  // it.
  EXPECT_TRUE(gun->target->isPrototype());
  EXPECT_EQ(world.findWithTag("Bullet"), nullptr);  // prototypes are never found

  std::filesystem::remove(dir / "templates/Bullet.json");  // clones must not re-read it
  SceneObject& b1 = world.clone(*gun->target);
  SceneObject& b2 = world.clone(*gun->target);
  // Each clone must point at its own Trail, not at the prototype's or at that of the other clone.
  EXPECT_EQ(b1.getComponent<Recorder>()->other.get(), &b1.node().child(0)->object());
  EXPECT_EQ(b2.getComponent<Recorder>()->other.get(), &b2.node().child(0)->object());

  Json dump = dumpWorld(world, scenes.activeName());
  EXPECT_EQ(dump["scene"], "Range");
  bool sawGun = false;
  for (auto& o : dump["objects"]) {
    if (o["path"] == "Gun") {
      sawGun = true;
      // A reference to a prototype is dumped as the template's name, the same text the scene file
      // used.
      EXPECT_EQ(o["components"][0]["fields"]["target"], "Bullet");
    }
    EXPECT_NE(o["path"], nullptr);
  }
  EXPECT_TRUE(sawGun);
  // 1 + 2 * 2 = 5. The prototype and its own Trail would make it 7, so they must stay out of the
  // dump.
  EXPECT_EQ(dump["objects"].size(), 5u);  // Gun, two bullets and their trails
}

TEST_F(SceneTest, AnObjectMadeFromATemplateIsReachableByTheFilesPathsBeforeAnythingWakes) {
  write("templates/Squad.json", R"({"objects": [{"name": "Squad", "position": [9, 9, 9],
      "children": [{"name": "Leader", "components": [{"type": "Recorder", "label": "lead",
                    "other": "Leader/Hat"}], "children": [{"name": "Hat"}]}]}]})");
  probes::journal().clear();
  // Waves/Leader exists only after the Squad copy is in place under its new name, so copies have
  // to be made before the file's paths are resolved. Radio stands first to make the order matter.
  Json doc = Json::parse(R"({"objects": [
      {"name": "Radio", "components": [{"type": "Everything", "recorder": "Waves/Leader",
                                        "target": "Waves/Leader/Hat"}]},
      {"name": "Waves", "template": "Squad", "position": [0, 0, 5]},
      {"name": "Holder", "children": [
        {"template": "Squad", "children": [{"name": "Extra"}]}]}]})");
  // With wake set to false the caller has to wake the roots itself, which happens further down.
  // Until then no component may have run its create step.
  auto roots = buildObjects(world, doc, "test.json", {.wake = false});
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_TRUE(probes::journal().empty()) << "nothing wakes while the file is read";
  SceneObject& waves = *roots[1];
  EXPECT_EQ(waves.name(), "Waves");
  EXPECT_FALSE(waves.isPrototype());
  // A position in the file replaces the template's (9, 9, 9); it is not added to it.
  EXPECT_EQ(waves.node().position(), vec3(0, 0, 5));
  SceneObject& leader = waves.node().child(0)->object();
  auto* radio = roots[0]->getComponent<Everything>();
  EXPECT_EQ(radio->recorder.get(), leader.getComponent<Recorder>());
  EXPECT_EQ(radio->target.get(), &leader.node().child(0)->object());
  // the copy's own references point into the copy, not into the prototype
  EXPECT_EQ(leader.getComponent<Recorder>()->other.get(), radio->target.get());
  // unnamed, it keeps the template's name and placement; the file may add children
  SceneObject& inner = roots[2]->node().child(0)->object();
  EXPECT_EQ(inner.name(), "Squad");
  EXPECT_EQ(inner.node().position(), vec3(9, 9, 9));
  // The Leader brought by the template comes first and the file's Extra is appended after it.
  ASSERT_EQ(inner.node().childCount(), 2u);
  EXPECT_EQ(inner.node().child(1)->object().name(), "Extra");
  for (SceneObject* r : roots) world.wake(*r);
  // Two copies of Squad bring one Leader each, so "lead.create" appears twice. A third entry would
  // mean that the prototype had woken as well.
  EXPECT_EQ(std::count(probes::journal().begin(), probes::journal().end(), "lead.create"), 2);

  // "../Squad" is refused as a name before any lookup, so its message differs from that of
  // "Nowhere", a proper name without a template.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"objects": [{"name": "A", "template": "Nowhere"}]})",
       "/objects/0/template (A): no template named \"Nowhere\""},
      {R"({"objects": [{"name": "A", "children": [{"template": 3}]}]})",
       "/objects/0/children/0/template (A/Object): expected a template name, got 3"},
      {R"({"objects": [{"name": "A", "template": "../Squad"}]})",
       "/objects/0/template (A): expected a template name"},
  };
  for (auto [text, message] : bad) {
    SCOPED_TRACE(text);
    // The objects built above are still in the world, so the count is compared with its earlier
    // value and not with zero.
    size_t before = world.roots().size();
    try {
      buildObjects(world, Json::parse(text), "bad.json");
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    EXPECT_EQ(world.roots().size(), before) << "nothing of a failed file is left";
  }
}

TEST_F(SceneTest, ATemplateInstanceIsPartOfTheFileThatPlacesIt) {
  // The "." sits on Leader but means the root of the template, whichever object of it holds the
  // reference.
  write("templates/Squad.json", R"({"objects": [{"name": "Squad", "position": [1, 0, 0],
      "components": [{"type": "Recorder", "label": "squad", "other": "Leader"}],
      "children": [{"name": "Leader", "components": [{"type": "Recorder", "label": "leader",
                                                      "other": "."}]}]}]})");
  probes::journal().clear();
  // Squad is placed twice: as Left, nested and with changes, and as Right, a root that is
  // inactive. Holder stands first and refers into both copies.
  auto roots = buildObjects(world, Json::parse(R"({ "objects": [
    { "name": "Holder", "components": [ { "type": "Everything", "target": "Stage/Left/Leader",
                                          "recorder": "Right/Leader" } ] },
    { "name": "Stage", "children": [
      { "name": "Left", "template": "Squad", "position": [0, 0, 5],
        "components": [ { "type": "Recorder", "label": "extra" } ],
        "children": [ { "name": "Wing" } ] } ] },
    { "template": "Squad", "name": "Right", "active": false } ] })"),
                            "stage.json");
  ASSERT_EQ(roots.size(), 3u);
  SceneObject* left = world.find("Stage/Left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->node().localPosition(), vec3(0, 0, 5)) << "the file places the copy";
  std::vector<Recorder*> recorders;
  left->getComponents(recorders);
  ASSERT_EQ(recorders.size(), 1u) << "a type the copy has is changed, not added";
  EXPECT_EQ(recorders[0]->label, "extra");
  // walkPath searches only the roots handed to it and here includes inactive objects, so the
  // result cannot come from elsewhere in the world.
  ASSERT_NE(World::walkPath(roots, "Stage/Left/Wing", PathScope::IncludeInactive), nullptr);
  // references from the file reach into the copies; the copies' own point inside themselves
  SceneObject* leader = World::walkPath(roots, "Stage/Left/Leader", PathScope::IncludeInactive);
  auto* holder = roots[0]->getComponent<Everything>();
  EXPECT_EQ(holder->target.get(), leader);
  EXPECT_EQ(left->getComponent<Recorder>()->other.get(), leader);
  EXPECT_EQ(leader->getComponent<Recorder>()->other.get(), left) << "\".\" is the copy's root";
  SceneObject* right = roots[2];
  EXPECT_EQ(right->name(), "Right");
  EXPECT_FALSE(right->activeSelf());
  // Right is inactive, yet a reference from the file still reaches the component on its child.
  EXPECT_EQ(holder->recorder.get(), right->node().child(0)->object().getComponent<Recorder>());
  // the copies wake with the file, the inactive one not at all, and the prototype never
  std::vector<std::string> woke(probes::journal().begin(), probes::journal().end());
  // Left's Recorder was relabelled before it woke, so it reports "extra" and never "squad". Right
  // would have reported "squad" and a second "leader", but it is inactive.
  EXPECT_EQ(std::count(woke.begin(), woke.end(), "squad.create"), 0);
  EXPECT_EQ(std::count(woke.begin(), woke.end(), "extra.create"), 1);
  EXPECT_EQ(std::count(woke.begin(), woke.end(), "leader.create"), 1);
  // the file changes what the copy brought, by component type and child name, and only there
  auto more = buildObjects(world, Json::parse(R"({ "objects": [
    { "name": "Scout", "template": "Squad",
      "components": [ { "type": "Recorder", "label": "scout" } ],
      "children": [ { "name": "Leader", "position": [0, 2, 0],
                      "components": [ { "type": "Recorder", "other": "Holder" } ] } ] },
    { "name": "Holder" } ] })"),
                           "more.json");
  SceneObject& scout = *more[0];
  ASSERT_EQ(scout.node().children().size(), 1u) << "the named child changed, none added";
  std::vector<Recorder*> scoutRecorders;
  scout.getComponents(scoutRecorders);
  ASSERT_EQ(scoutRecorders.size(), 1u);
  EXPECT_EQ(scoutRecorders[0]->label, "scout");
  // The file changed only the label, so the reference brought by the template stays and still
  // leads to the copy's own Leader.
  EXPECT_EQ(scoutRecorders[0]->other.get(), &scout.node().child(0)->object());
  SceneObject& scoutLeader = scout.node().child(0)->object();
  EXPECT_EQ(scoutLeader.node().localPosition(), vec3(0, 2, 0));
  // This override is a path of more.json, so "Holder" is that file's object, although the Holder
  // of stage.json is still in the world.
  EXPECT_EQ(scoutLeader.getComponent<Recorder>()->other.get(), more[1]);
  SceneObject* proto = world.system<Templates>().find("Squad");
  EXPECT_EQ(proto->getComponent<Recorder>()->label, "squad") << "the prototype is untouched";

  // a failing file takes its copies with it
  size_t before = world.objectCount();
  // A is valid and gets its copy; the failure comes from B's path, so a copy already made has to
  // be taken out again.
  EXPECT_THROW(buildObjects(world, Json::parse(R"({ "objects": [
    { "name": "A", "template": "Squad" },
    { "name": "B", "components": [ { "type": "Everything", "target": "A/Nobody" } ] } ] })"),
                            "bad.json"),
               ContentError);
  EXPECT_EQ(world.objectCount(), before);
}

TEST_F(SceneTest, LoadingASceneKeepsPersistentObjectsAndResetsTheStageClock) {
  write("scenes/One.json", R"({"objects": [{"name": "Keeper"}, {"name": "Temp"}]})");
  write("scenes/Two.json", R"({"objects": [{"name": "Other"}]})");
  // The order of this list gives the build index: One is 0 and Two is 1.
  write("build.json", R"({"scenes": ["One", "Two"]})");
  auto& scenes = world.system<Scenes>();
  scenes.loadNow("One");
  world.makePersistent(*world.find("Keeper"));
  // Moves the stage clock to 0.5 s, so that the value near zero at the end can only come from a
  // reset.
  world.step(0.5f);
  // This only asks for the scene; the change takes place during the next step.
  scenes.load(1);
  world.step(0.1f);
  EXPECT_EQ(scenes.activeName(), "Two");
  EXPECT_EQ(scenes.activeIndex(), 1);
  EXPECT_NE(world.find("Keeper"), nullptr);
  EXPECT_EQ(world.find("Temp"), nullptr);
  EXPECT_NE(world.find("Other"), nullptr);
  // The step of 0.1 s advances the clock before the scene is exchanged, so the reset comes last
  // and the stage time is about 0 and not 0.1.
  EXPECT_LT(world.clock().stageTime(), 1e-6);
}

TEST_F(SceneTest, EveryWayOfLoadingStartsTheNewSceneAtTimeScaleOne) {
  // a scene left while time stood still (a paused stage) must not open frozen
  write("scenes/Still.json", R"({"objects": [{"name": "Paused"}]})");
  write("scenes/Next.json", R"({"objects": [{"name": "Arrived"}]})");
  write("build.json", R"({"scenes": ["Still", "Next"]})");
  auto& scenes = world.system<Scenes>();
  // The same change of scene through each entry point. The lambdas hold references to scenes and
  // are called only in the loop below.
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"now", [&] { scenes.loadNow("Next"); }},
      {"at the end of the frame", [&] { scenes.load("Next"); }},
      {"by build index", [&] { scenes.load(1); }},
      {"asynchronously", [&] { scenes.loadAsync("Next"); }},
  };
  for (const auto& [how, load] : ways) {
    // Going back to Still removes the Arrived of the previous round; otherwise the search below
    // would succeed at once.
    scenes.loadNow("Still");
    world.clock().setTimeScale(0);
    world.step(0.1f);
    load();
    // loadNow needs no step here, while the other ways need frames to finish. The limit of three
    // keeps a load that never arrives from looping forever.
    for (int i = 0; i < 3 && !world.find("Arrived"); ++i) world.step(0.1f);
    ASSERT_NE(world.find("Arrived"), nullptr) << how;
    EXPECT_EQ(world.clock().timeScale(), 1) << how;
    // The frame that brought the scene in began with a time scale of 0, so a positive delta can be
    // expected only from the next one.
    world.step(0.1f);
    EXPECT_GT(world.clock().deltaTime(), 0) << how;
  }
}

TEST_F(SceneTest, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
  write("scenes/Next.json", R"({"objects": [{"name": "Arrived"}]})");
  auto& scenes = world.system<Scenes>();
  auto load = scenes.loadAsync("Next");
  // Has to be set before the first step, or the scene could be activated before the hold applies.
  load->allowActivation = false;
  // Several frames pass to show that the load stays at 0.9 however long it waits, with no object
  // of the new scene visible.
  for (int i = 0; i < 5; ++i) world.step(0.1f);
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(world.find("Arrived"), nullptr);
  load->allowActivation = true;
  // One frame is enough to finish once activation is allowed.
  world.step(0.1f);
  EXPECT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.f);
  EXPECT_NE(world.find("Arrived"), nullptr);
}

TEST_F(SceneTest, AMissingSceneKeepsTheLoadedOne) {
  write("scenes/Here.json", R"({"objects": [{"name": "Stay"}]})");
  auto& scenes = world.system<Scenes>();
  scenes.loadNow("Here");
  // Must exist before the load is asked for, as it captures what is logged during its lifetime.
  log::Capture logs;
  // A deferred load fails inside a later step, so it reports to the log and keeps the current
  // scene; loadNow throws to its caller instead.
  scenes.load("Nowhere");
  world.step(0.1f);
  EXPECT_TRUE(logs.contains("no scene named \"Nowhere\""));
  EXPECT_NE(world.find("Stay"), nullptr);
  EXPECT_THROW(scenes.loadNow("../etc/passwd"), ContentError);
}

}  // namespace
