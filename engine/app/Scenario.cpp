// The scenario runner: options from expect.json, a run, then the log and the dump checked.
#include "engine/app/Scenario.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <filesystem>

namespace engine::app {

namespace {

// Runs a scenario folder as a headless game and compares what happened with expect.json. The
// expectations are first turned into command-line arguments, then fields are set between loading
// and the first frame, and the log and the final dump are checked once the run is over. Failures
// are gathered as text, so one run can report several. Values are compared by this function, which
// recurses through arrays.
bool sameValue(const Json& want, const Json& got) {
  // The tolerance is 0.001 up to a magnitude of 1 and relative above it: an expected 200 accepts
  // 199.8 to 200.2. Integers and floats mix freely.
  if (want.is_number() && got.is_number())
    return std::fabs(want.get<double>() - got.get<double>()) <=
           1e-3 * std::max(1.0, std::fabs(want.get<double>()));
  if (want.is_array() && got.is_array()) {
    if (want.size() != got.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!sameValue(want[i], got[i])) return false;
    return true;
  }
  // Strings, booleans, null, objects and mixed kinds must match exactly; numbers inside an object
  // get no tolerance.
  return want == got;
}

}  // namespace

Json lookupDumped(const Json& dump, const std::string& path) {
  // A top-level key wins, so "timeScale" is found before the path is taken apart.
  if (dump.contains(path)) return dump[path];
  size_t colon = path.find(':');
  std::string objectPath, rest;
  if (colon != std::string::npos) {
    objectPath = path.substr(0, colon);
    rest = path.substr(colon + 1);
  } else {
    // The last dot splits here, so "Stage/Player.active" gives "Stage/Player" and "active", and
    // dots in an object's name survive.
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return nullptr;
    objectPath = path.substr(0, dot);
    rest = path.substr(dot + 1);
  }
  for (const Json& o : dump["objects"]) {
    if (o["path"] != objectPath) continue;
    if (colon == std::string::npos) return o.contains(rest) ? o[rest] : Json(nullptr);
    size_t dot = rest.find('.');
    if (dot == std::string::npos) return nullptr;
    std::string type = rest.substr(0, dot), field = rest.substr(dot + 1);
    for (const Json& c : o["components"]) {
      if (c["type"] != type) continue;
      // "enabled" sits beside the dumped fields, not among them.
      if (field == "enabled") return c["enabled"];
      return c["fields"].contains(field) ? c["fields"][field] : Json(nullptr);
    }
  }
  return nullptr;
}

std::string setField(World& world, const std::string& path, const Json& value) {
  size_t colon = path.find(':');
  // The search starts at the colon, so dots in object names do not count. In
  // "Player:PlayerController.inputType" the colon is at 6 and the dot at 23, which leaves 16
  // characters for the type.
  size_t dot = path.find('.', colon == std::string::npos ? 0 : colon);
  if (colon == std::string::npos || dot == std::string::npos)
    return path + ": expected \"ObjectPath:Component.field\"";
  std::string objectPath = path.substr(0, colon);
  std::string type = path.substr(colon + 1, dot - colon - 1), field = path.substr(dot + 1);
  SceneObject* o = findByPath(world, objectPath);
  if (!o) return path + ": no object at \"" + objectPath + "\"";
  for (Component* c : o->components()) {
    if (c->isDestroyed() || c->type().name != type) continue;
    void* at = c;
    // The lookup can change `at` through its last argument, so the write below must use `at` and
    // not the component pointer.
    const FieldInfo* f = c->type().findField(field, at, &at);
    if (!f) return path + ": " + type + " has no field \"" + field + "\"";
    try {
      WorldContext ctx(world, path);
      f->write(at, value, ctx);
    } catch (const ContentError& e) {
      return e.what();
    }
    return {};
  }
  return path + ": the object has no " + type + " component";
}

ScenarioResult runScenario(const std::string& dir, const std::string& contentDir) {
  ScenarioResult result;
  auto fail = [&](std::string s) { result.failures.push_back(std::move(s)); };
  Json expect;
  try {
    expect = readJsonFile(dir + "/expect.json");
  } catch (const ContentError& e) {
    fail(e.what());
    return result;
  }
  std::vector<std::string> args = {"shmup", "--headless", "--content", contentDir};
  if (expect.contains("scene"))
    args.push_back(expect["scene"].get<std::string>());
  else
    args.push_back(dir + "/scene.json");
  if (std::filesystem::exists(dir + "/input.txt")) {
    args.push_back("--input");
    args.push_back(dir + "/input.txt");
  }
  if (expect.contains("frames")) {
    args.push_back("--frames");
    args.push_back(std::to_string(expect["frames"].get<int64_t>()));
  }
  if (expect.contains("seconds")) {
    args.push_back("--seconds");
    args.push_back(std::to_string(expect["seconds"].get<double>()));
  }
  if (expect.contains("args"))
    for (auto& a : expect["args"]) args.push_back(a.get<std::string>());
  // These pointers lead into the strings of `args`; adding to or changing that vector after this
  // would leave them dangling.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::string error;
  auto options = parseOptions(static_cast<int>(argv.size()), argv.data(), &error, nullptr);
  if (!options) {
    fail("bad arguments: " + error);
    return result;
  }
  // Declared outside the runner's block so that it also catches lines logged while the runner is
  // built, started and destroyed.
  log::Capture capture;
  Json dump;
  {
    Runner runner(*options);
    if (!runner.start()) {
      fail("the scene did not load: " + runner.error());
      result.log = capture.records();
      return result;
    }
    // A named copy is needed because items() only refers to its object; called on a temporary, it
    // would outlive it in the loop.
    const Json set = expect.value("set", Json::object());
    for (auto& [path, value] : set.items()) {
      std::string problem = setField(runner.world(), path, value);
      if (!problem.empty()) fail("set " + problem);
    }
    while (runner.frame()) {
    }
    // Taken while the runner still exists, since the world goes away with it.
    dump = dumpWorld(runner.world(), runner.world().system<Scenes>().activeName());
  }
  result.log = capture.records();

  // Index of the first record not yet used. With records "Start", "Win", "GameOver", matching
  // "Win" moves it to 2, where "GameOver" is then found. A line that is missing leaves it in
  // place, so later ones are still looked for.
  size_t at = 0;
  const Json lines = expect.value("log", Json::array());
  for (auto& want : lines) {
    std::string w = want.get<std::string>();
    size_t i = at;
    while (i < result.log.size() && result.log[i].msg.find(w) == std::string::npos) ++i;
    if (i == result.log.size()) {
      fail("log line \"" + w + "\" not found" + (at ? " after the lines matched before it" : ""));
    } else {
      at = i + 1;
    }
  }
  const Json absent = expect.value("absent", Json::array());
  for (auto& bad : absent) {
    // The word "error" also matches any record of level Error, whatever its text says.
    std::string b = bad.get<std::string>();
    for (auto& r : result.log)
      if (r.msg.find(b) != std::string::npos || (b == "error" && r.level == LogLevel::Error))
        fail("unexpected log line: " + r.msg);
  }
  const Json fields = expect.value("fields", Json::object());
  for (auto& [path, want] : fields.items()) {
    // A path that names nothing gives null, and the failure then reads "got null".
    Json got = lookupDumped(dump, path);
    if (!sameValue(want, got)) fail(path + ": expected " + want.dump() + ", got " + got.dump());
  }
  result.passed = result.failures.empty();
  return result;
}

}  // namespace engine::app
