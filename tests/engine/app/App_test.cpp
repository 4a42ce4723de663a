// The command line, the headless runner, the scenario harness and content validation.
#include "engine/app/App.h"
#include "engine/app/Application.h"
#include "engine/app/Replays.h"
#include "engine/app/Scenario.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using namespace engine::app;

namespace {

// The component the sample scenes and hand-written JSON below are built around. It logs its
// message on start and a numbered line once the delay has passed, so a run can be checked both
// through its log and through the value left in count.
class Announcer : public Behaviour {
  ENGINE_COMPONENT(Announcer, Behaviour)
 public:
  std::string message;
  float delay = 0;
  int count = 0;
  // The timed call names its method by string, so "Announce" here has to stay the same as the name
  // given to call() in describe.
  void onStart() override {
    log::info("{}", message);
    invoke("Announce", delay);
  }
  // count goes up before it is formatted, so the first line reads "announced 1" and count equals
  // the number of lines logged so far.
  void Announce() { log::info("announced {}", ++count); }
};

}  // namespace

// These strings are the keys used outside the class: "delay" in a scene's JSON and in a path such
// as "Stage:Announcer.delay". Renaming one breaks the scenes and the expected messages below, even
// if the C++ member keeps its name.
void Announcer::describe(Describe<Announcer>& d) {
  d.field("message", &Announcer::message)
      .field("delay", &Announcer::delay)
      .field("count", &Announcer::count)
      .call("Announce", &Announcer::Announce);
}

namespace {

const std::string kHere = std::string(SHMUP_SOURCE_DIR) + "/tests/engine/app";

// Builds the argument array main would get, with a program name in slot 0. args is taken by value
// because argv holds writable pointers into its strings; they stay valid since args is not resized
// after the insert. There is no closing null pointer, so the count alone bounds the array.
std::optional<Options> parse(std::vector<std::string> args, std::string* error) {
  args.insert(args.begin(), "shmup");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), error, nullptr);
}

TEST(Options, ReadsTheDocumentedOptions) {
  std::string error;
  auto o = parse(
      {"Stage", "--headless", "--frames", "10", "--dt", "0.02", "--seed", "7", "--stats"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scene, "Stage");
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(*o->frames, 10);
  EXPECT_FLOAT_EQ(o->dt, 0.02f);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_TRUE(o->stats);
}

TEST(Options, RejectsBadArgumentsWithAReason) {
  // Each row is a whole command line that has to fail by itself. Some values are no number at all
  // ("x"), others are numbers out of range (-3 frames, a dt of 0, a width of 5), and the last row
  // fails because two scenes are named.
  const std::vector<std::vector<std::string>> bad = {{"--frames", "x"},
                                                     {"--frames", "-3"},
                                                     {"--dt", "0"},
                                                     {"--width", "5"},
                                                     {"--input", "/no/such/file"},
                                                     {"--content", "/no/such/dir"},
                                                     {"--bogus"},
                                                     {"A", "B"}};
  for (auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parse(args, &error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(Runner, RunsAScenarioAndChecksLogAndFields) {
  // Scene files name the component by its type string, so it has to be registered before a scene
  // is loaded. Each test that needs it does this itself and so can run alone, which means
  // registering twice in one process has to work.
  registerType<Announcer>();
  ScenarioResult r = runScenario(kHere + "/scenarios/sample", kHere + "/scenarios");
  // Every failure becomes a test failure of its own, so one run shows them all rather than just
  // the first.
  for (auto& f : r.failures) ADD_FAILURE() << f;
  EXPECT_TRUE(r.passed);
}

TEST(Runner, ScriptCallsOperationsByNameAndQuits) {
  registerType<Announcer>();
  ScenarioResult r = runScenario(kHere + "/scenarios/scripted", kHere + "/scenarios");
  for (auto& f : r.failures) ADD_FAILURE() << f;
}

TEST(Runner, ScenarioSetsFieldsBeforeTheFirstFrame) {
  registerType<Announcer>();
  ScenarioResult r = runScenario(kHere + "/scenarios/settings", kHere + "/scenarios");
  for (auto& f : r.failures) ADD_FAILURE() << f;
  // A bare world with no runner is enough here: setField reports a problem as its returned text.
  // The three calls go wrong at different steps of the path: the value's type, the field's name,
  // then the object.
  World w;
  w.create("Stage").addComponent<Announcer>();
  EXPECT_EQ(setField(w, "Stage:Announcer.delay", "soon"),
            "Stage:Announcer.delay: expected a number, got \"soon\"");
  EXPECT_EQ(setField(w, "Stage:Announcer.nope", 1),
            "Stage:Announcer.nope: Announcer has no field \"nope\"");
  EXPECT_EQ(setField(w, "Nowhere:Announcer.delay", 1),
            "Nowhere:Announcer.delay: no object at \"Nowhere\"");
}

TEST(Runner, BadInputScriptStopsTheRunNamingTheLine) {
  registerType<Announcer>();
  // The process id in the folder's name keeps test processes running at the same time out of each
  // other's files.
  auto dir = std::filesystem::temp_directory_path() / ("badscript_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "input.txt") << "@0 key space down\n@x key space up\n";
  Options o;
  o.headless = true;
  o.scene = kHere + "/scenarios/sample/scene.json";
  o.input = (dir / "input.txt").string();
  Runner runner(o);
  // No frame limit is set, so it is the script error that has to end the run, with exit code 2.
  EXPECT_EQ(runner.run(), 2);
  EXPECT_NE(runner.error().find("input.txt:2:"), std::string::npos) << runner.error();
  std::filesystem::remove_all(dir);
}

// a path of bytes that are not UTF-8 is logged with escapes, and the run ends as it should
TEST(Runner, ALogLineOfRawBytesIsWrittenEscaped) {
  registerType<Announcer>();
  auto dir = std::filesystem::temp_directory_path() / ("rawlog_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The bytes ff and fe cannot occur in UTF-8 and 1b is the escape control character. The quit on
  // frame 3 is what ends this run, as no frame limit is given.
  std::ofstream(dir / "input.txt") << "@1 click Canvas/\xff\xfe\x1b\n@3 quit\n";
  Options o;
  o.headless = true;
  o.scene = kHere + "/scenarios/sample/scene.json";
  o.input = (dir / "input.txt").string();
  o.log = (dir / "log.jsonl").string();
  {
    // The inner scope destroys the runner before the log is read back, so output held until then
    // is in the file.
    Runner runner(o);
    EXPECT_EQ(runner.run(), 0) << runner.error();
  }
  std::ifstream in(dir / "log.jsonl");
  std::string line, found;
  while (std::getline(in, line))
    if (line.find("click") != std::string::npos) found = line;
  std::filesystem::remove_all(dir);
  // Two layers of escaping meet here: the byte ff is logged as the four characters \xff, and the
  // JSON line then doubles the backslash to \\xff and puts one before each quote. The raw string
  // shows the text exactly as it stands in the file.
  EXPECT_NE(found.find(R"(no object at path \"Canvas/\\xff\\xfe\\x1b\")"), std::string::npos)
      << found;
}

// a headless run keeps its store in memory: it writes no replay and reads none from the
// player's folder
TEST(Runner, AHeadlessRunWithoutASavePathKeepsNoReplay) {
  registerType<Announcer>();
  Options o;
  o.headless = true;
  o.frames = 3;
  o.scene = kHere + "/scenarios/sample/scene.json";
  Runner runner(o);
  // Uses start() and frame() in place of run(), so the world is still there to be asked about its
  // replays mid-run.
  ASSERT_TRUE(runner.start()) << runner.error();
  EXPECT_TRUE(runner.frame());
  std::string why;
  EXPECT_EQ(replays::folder(), "");
  EXPECT_EQ(replays::save(runner.world(), &why), "");
  EXPECT_NE(why.find("kept in memory"), std::string::npos) << why;
  EXPECT_TRUE(replays::list().empty());
}

TEST(Runner, ScenarioFailuresSayWhatWasExpected) {
  registerType<Announcer>();
  auto dir = std::filesystem::temp_directory_path() / ("scenario_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(kHere + "/scenarios/sample/scene.json", dir / "scene.json");
  // Both expectations are meant to fail: after ten frames the sample's announcement has not come
  // yet, so its log line is absent and count is still 0.
  std::ofstream(dir / "expect.json")
      << R"({"frames": 10, "log": ["announced 1"], "fields": {"Stage/Announcer:Announcer.count": 2}})";
  ScenarioResult r = runScenario(dir.string(), kHere + "/scenarios");
  // Removed before the checks because a failing ASSERT returns from the test at once and would
  // leave the folder behind.
  std::filesystem::remove_all(dir);
  // Has to be an ASSERT, since the lines below index both entries. The order matters too: log
  // failures are listed before field failures.
  ASSERT_EQ(r.failures.size(), 2u);
  EXPECT_EQ(r.failures[0], "log line \"announced 1\" not found");
  EXPECT_EQ(r.failures[1], "Stage/Announcer:Announcer.count: expected 2, got 0");
}

TEST(Runner, BadSceneStopsTheRunWithTheContentError) {
  registerType<Announcer>();
  auto dir = std::filesystem::temp_directory_path() / ("badscene_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "Announcer", "delay": "soon"}]}]})";
  Options o;
  o.headless = true;
  o.scene = (dir / "bad.json").string();
  o.content = dir.string();
  Runner runner(o);
  EXPECT_EQ(runner.run(), 2);
  EXPECT_NE(runner.error().find(
                "/objects/0/components/0/delay (A, Announcer): expected a number, got \"soon\""),
            std::string::npos)
      << runner.error();
  std::filesystem::remove_all(dir);
}

TEST(Runner, EndsAfterTheFrameInWhichTheGameAskedToQuit) {
  registerType<Announcer>();
  Options o;
  o.headless = true;
  // Far more than the test steps, so when frame() returns false below it can only be because of
  // quit().
  o.frames = 100;
  o.scene = kHere + "/scenarios/sample/scene.json";
  Runner runner(o);
  ASSERT_TRUE(runner.start()) << runner.error();
  auto& app = runner.world().system<Application>();
  EXPECT_DOUBLE_EQ(app.frameBudget(), 1.0 / 60);  // the platform's default
  app.setTargetFrameRate(30);
  EXPECT_DOUBLE_EQ(app.frameBudget(), 1.0 / 30);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(runner.frame());
  app.quit();
  // The call that returns false is not counted, so framesRun() stays at the three frames stepped
  // before quit().
  EXPECT_FALSE(runner.frame());
  EXPECT_EQ(runner.framesRun(), 3);
}

TEST(Validate, ReportsEveryBadFileAndMissingBuildEntry) {
  registerType<Announcer>();
  auto dir = std::filesystem::temp_directory_path() / ("validate_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "templates");
  std::ofstream(dir / "build.json") << R"({"scenes": ["Good", "Missing"]})";
  std::ofstream(dir / "scenes/Good.json") << R"({"objects": [{"name": "A"}]})";
  std::ofstream(dir / "scenes/Bad.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})";
  std::ofstream(dir / "templates/Shot.json") << R"({"objects": [{"name": "S"}, {"name": "T"}]})";
  // The content root is shared by the whole process, so it is set back to "content" before the
  // checks, and later tests do not look in a deleted folder.
  content::setRoot(dir.string());
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* out = open_memstream(&buf, &len);
  int errors = validateContent(out);
  // The memory stream's buffer and length are only settled once it is flushed or closed, so the
  // close comes before the text is copied. The buffer is malloc'd, hence the free.
  std::fclose(out);
  std::string text(buf, len);
  std::free(buf);
  content::setRoot("content");
  std::filesystem::remove_all(dir);
  // One error each for the listed scene without a file, the unknown component type and the
  // template with two roots; Good.json adds none.
  EXPECT_EQ(errors, 3) << text;
  EXPECT_NE(text.find("scene \"Missing\" has no file"), std::string::npos) << text;
  EXPECT_NE(
      text.find("Bad.json: /objects/0/components/0/type (A): unknown component type \"Nope\""),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("a template holds exactly one root object, this has 2"), std::string::npos)
      << text;
}

// every kind of content file is read, whether a scene names it or not; a run's check leaves
// the scenes (read whole when loaded) to --validate; a kind the game registers runs beside them
TEST(Validate, EveryKindOfFileIsCheckedNamedOrNot) {
  registerType<Announcer>();
  namespace fs = std::filesystem;
  auto dir = fs::temp_directory_path() / ("checks_" + std::to_string(::getpid()));
  for (const char* sub : {"scenes", "templates", "materials", "shaders", "clips"})
    fs::create_directories(dir / sub);
  // From here each file carries one fault, except Flat.glsl, which is there so that Unused.json
  // names a shader that exists and only its oversized number is reported.
  std::ofstream(dir / "build.json") << R"({"scenes": ["A"], "scene": []})";
  std::ofstream(dir / "scenes/A.json") << R"({"objects": [{"name": "A", "name": "B"}]})";
  std::ofstream(dir / "physics.json") << R"({"layers": {"08": "Player"}})";
  std::ofstream(dir / "materials/Unused.json")
      << R"({"shader": "Flat", "properties": {"_X": 1e300}})";
  std::ofstream(dir / "shaders/Loop.glsl") << "//! variant of Loop\n";
  std::ofstream(dir / "shaders/Flat.glsl") << "void main(){}\n";
  std::ofstream(dir / "clips/Spin.json") << R"({"length": 1, "length": 2})";
  std::ofstream(dir / "templates/Shot.json") << R"({"objects": [{"name": "S", "layer": 99}]})";
  std::ofstream(dir / "stages.json") << "[]";
  // The check asks for content::root() when it runs, not when it is added, so it may be registered
  // before the root is set.
  content::addCheck("stages (test)", [](const content::Report& report) {
    report(content::root() + "/stages.json: /: expected an object");
  });
  content::setRoot(dir.string());
  auto run = [](bool all) {
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* out = open_memstream(&buf, &len);
    int errors = checkContent(out, all);
    std::fclose(out);
    std::string text(buf, len);
    std::free(buf);
    return std::pair{errors, text};
  };
  // Both runs have to come before the root is restored and the folder deleted, because the checks
  // read the files through that root.
  auto [all, text] = run(true);
  auto [before, firstFrame] = run(false);
  content::addCheck("stages (test)", [](const content::Report&) {});
  content::setRoot("content");
  fs::remove_all(dir);
  for (const char* says :
       {"build.json: /scene: unknown key", "A.json: /objects/0/name: duplicate key",
        "physics.json: /layers/08: expected a layer number",
        "Unused.json: /properties/_X: expected a number from -3.4e38",
        "Loop.glsl:1: a shader cannot be a variant of itself", "Spin.json: /length: duplicate key",
        "Shot.json: /objects/0/layer", "stages.json: /: expected an object"})
    EXPECT_NE(text.find(says), std::string::npos) << says << "\n" << text;
  EXPECT_EQ(all, 8) << text;
  // Eight faults less the one in scenes/A.json, which this run leaves out.
  EXPECT_EQ(before, 7) << firstFrame;
  EXPECT_EQ(firstFrame.find("A.json"), std::string::npos) << firstFrame;
}

}  // namespace

namespace {

// --stats splits a frame into its parts: each is a share of the frame, never more than it.
TEST(Runner, StatsSplitTheFrameIntoPartsThatFitInIt) {
  registerType<Announcer>();
  Options o;
  o.headless = true;
  o.frames = 90;
  o.stats = true;
  o.scene = kHere + "/scenarios/sample/scene.json";
  Runner runner(o);
  ASSERT_TRUE(runner.start()) << runner.error();
  while (runner.frame()) {
  }
  ::testing::internal::CaptureStdout();
  // Capturing starts only after the last frame, so the text holds what finish() prints and nothing
  // logged while stepping.
  EXPECT_EQ(runner.finish(), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  double p50 = -1, p90 = -1, p99 = -1, max = -1;
  ASSERT_EQ(std::sscanf(out.c_str() + out.find("frame ms:"),
                        "frame ms: p50 %lf p90 %lf p99 %lf max %lf", &p50, &p90, &p99, &max),
            4)
      << out;
  for (const char* line : {"split ms mean:", "split ms p90:"}) {
    const size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos) << out;
    // Starting at -1 makes a number that was never read fail the check for zero or more.
    double part[4] = {-1, -1, -1, -1};
    const std::string format =
        std::string(line) + " logic %lf collision %lf visibility %lf drawing %lf";
    ASSERT_EQ(std::sscanf(out.c_str() + at, format.c_str(), &part[0], &part[1], &part[2], &part[3]),
              4)
        << out;
    double sum = 0;
    for (double p : part) {
      EXPECT_GE(p, 0) << line;
      // The 0.01 leaves room for rounding in the printed figures.
      EXPECT_LE(p, max + 0.01) << line << "\n" << out;
      sum += p;
    }
    // the mean parts add up to the mean frame, which is no longer than the longest
    if (std::string(line) == "split ms mean:") {
      // Only the means are summed, because high values of different parts can come from different
      // frames: with logic 5 and drawing 1 in one frame, then 1 and 5 in the next, the highs add
      // up to 10 though neither frame is longer than 6.
      EXPECT_LE(sum, max + 0.01) << out;
    }
  }
  EXPECT_NE(out.find("heap kB:"), std::string::npos) << out;
}

}  // namespace
