// Scene loading and the build list: a scene named by the build list, by its file in
// content/scenes or by a path, loaded now, at the end of the frame or over the next frames.
#include "engine/scene/Scenes.h"

#include "engine/core/Clock.h"
#include "engine/reflect/Type.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/SceneBuilder.h"

#include <filesystem>
#include <unordered_map>

namespace engine {

const std::vector<std::string>& Scenes::buildList() {
  if (!buildRead_) {
    buildRead_ = true;
    std::string path = content::root() + "/build.json";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      Json doc = readJsonFile(path);
      if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw ContentError(path + ": /scenes: expected an array of scene names");
      for (auto& [key, _] : doc.items())
        if (key != "scenes")
          throw ContentError(path + ": /" + key + ": unknown key (expected \"scenes\")");
      std::vector<std::string> names;
      for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& s = doc["scenes"][i];
        // a name of a file in content/scenes: anything else could lead out of the folder
        if (!s.is_string() || !isContentName(s.get_ref<const std::string&>()) ||
            s.get_ref<const std::string&>().find('/') != std::string::npos)
          throw ContentError(path + ": /scenes/" + std::to_string(i) +
                             ": expected a scene name, got " + s.dump());
        names.push_back(s.get<std::string>());
      }
      build_ = std::move(names);
    }
  }
  return build_;
}

// The first match wins, so a name listed twice gives its lower index. A scene opened from outside
// the list gives -1, which load(int) turns down with a logged error.
int Scenes::buildIndexOf(std::string_view name) {
  auto& b = buildList();
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i] == name) return static_cast<int>(i);
  return -1;
}

// Takes two forms. Text ending in ".json" is returned as given, with the file's stem as the name
// ("levels/Cave.json" gives "Cave"), and whether it exists is left for the read to find out.
// Anything else must be a bare name, without "/" or "..", whose file exists where
// content::scenePath puts it.
std::string Scenes::resolvePath(std::string_view nameOrPath, std::string* name) {
  std::error_code ec;
  std::string s(nameOrPath);
  if (s.size() > 5 && s.substr(s.size() - 5) == ".json") {
    *name = std::filesystem::path(s).stem().string();
    return s;
  }
  if (s.empty() || s.find('/') != std::string::npos || s.find("..") != std::string::npos)
    throw ContentError("\"" + s + "\" is neither a scene name nor a path to a .json scene file");
  *name = s;
  std::string path = content::scenePath(s);
  if (!std::filesystem::is_regular_file(path, ec))
    throw ContentError("no scene named \"" + s + "\" (looked for " + path + ")");
  return path;
}

void Scenes::activate(const Json& doc, const std::string& path, const std::string& name,
                      std::string text) {
  World& w = world();
  if (beforeBuild_) beforeBuild_(name);
  w.unloadScene();
  // a scene starts at its own pace whatever the one before left (a paused stage left by a
  // button would otherwise open the next scene frozen); its components may stop time again
  w.clock().setTimeScale(1);
  active_ = name;
  source_ = SceneSource{};
  edits_.clear();
  std::vector<SceneObject*> made;
  LoadOptions o;
  o.made = &made;
  buildObjects(w, doc, path, o);
  source_.path = path;
  source_.name = name;
  source_.text = std::move(text);
  source_.objects.reserve(made.size());
  for (SceneObject* m : made) source_.objects.emplace_back(m);
  log::info("scene loaded: {}", name);
}

void Scenes::loadNow(std::string_view nameOrPath) {
  std::string name;
  std::string path = resolvePath(nameOrPath, &name);
  std::string text = readTextFile(path);
  Json doc = parseJsonText(text, path);
  activate(doc, path, name, std::move(text));
}

namespace {

struct Placement {
  vec3 position{0}, scale{1};
  quat rotation{1, 0, 0, 0};
};

// Each object's placement keys as the file writes them, by path (the first of a name wins,
// as paths resolve).
void filedPlacements(const Json& objects, const std::string& parent,
                     std::unordered_map<std::string, Json>& out) {
  if (!objects.is_array()) return;
  for (const Json& o : objects) {
    if (!o.is_object()) continue;
    // The "Object" fallback gives an entry without a usable name a path too, so its children still
    // get one below it.
    std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>()
                                                                   : std::string("Object");
    std::string path = parent.empty() ? name : parent + "/" + name;
    // Keys the file leaves out stay out, so an entry with no placement is stored as an empty
    // object and two such entries compare equal.
    Json keys = Json::object();
    for (const char* k : {"position", "rotation", "scale"})
      if (o.contains(k)) keys[k] = o[k];
    out.emplace(path, std::move(keys));
    if (o.contains("children")) filedPlacements(o["children"], path, out);
  }
}

}  // namespace

void Scenes::reloadActive() {
  if (source_.path.empty()) throw ContentError("no scene file is loaded to reload");
  // Copies, because activate() resets source_ before it has finished with the path and name passed
  // to it.
  std::string path = source_.path, name = source_.name;
  std::string text = readTextFile(path);
  Json doc = parseJsonText(text, path);
  {
    // built aside first: a file with an error must not take the running scene with it
    World aside;
    LoadOptions o;
    o.wake = false;
    buildObjects(aside, doc, path, o);
  }
  // Taken before activate(), which unloads these objects. Two objects with the same path keep the
  // first one's placement, as in filedPlacements.
  std::unordered_map<std::string, Placement> live;
  for (const Ref<SceneObject>& r : source_.objects)
    if (SceneObject* o = r.get()) {
      Node& n = o->node();
      live.emplace(o->path(), Placement{n.localPosition(), n.localScale(), n.localRotation()});
    }
  std::unordered_map<std::string, Json> before, after;
  // Parsed without exceptions: text that does not parse gives no object, "before" stays empty, and
  // every object then takes its placement from the file.
  Json old = Json::parse(source_.text, nullptr, false);
  if (old.is_object() && old.contains("objects")) filedPlacements(old["objects"], "", before);
  filedPlacements(doc["objects"], "", after);
  activate(doc, path, name, std::move(text));
  for (const Ref<SceneObject>& r : source_.objects) {
    SceneObject* o = r.get();
    if (!o) continue;
    std::string p = o->path();
    auto l = live.find(p);
    if (l == live.end()) continue;
    // Both versions of the file must hold the path with equal keys. Say the file has x = 2 and the
    // game moved the object to 5: if the file still says 2, the object goes back to 5, but if it
    // now says 3, it stays at 3. The three keys are compared together, so a changed scale also
    // brings the file's position and rotation.
    auto b = before.find(p), a = after.find(p);
    // a placement the file changed is the designer's; one it kept is where the game had it
    if (b == before.end() || a == after.end() || b->second != a->second) continue;
    Node& n = o->node();
    n.setLocalPosition(l->second.position);
    n.setLocalRotation(l->second.rotation);
    n.setLocalScale(l->second.scale);
  }
  log::info("scene reloaded: {}", name);
}

// Only the place of the change is kept, not its value, which writeScene reads from the world when
// saving. Dragging one value a hundred times therefore needs a single entry.
void Scenes::noteEdit(SceneObject& object, int component, std::string key) {
  for (const SceneEdit& e : edits_)
    if (e.object.get() == &object && e.component == component && e.key == key) return;
  edits_.push_back({Ref<SceneObject>(&object), component, std::move(key)});
}

std::string Scenes::saveActive() {
  if (source_.path.empty()) throw ContentError("no scene file is loaded to save");
  std::string text = writeScene(world(), source_, &edits_);
  // the written document must load: a value the loader would refuse is not saved
  parseJsonText(text, source_.path);
  writeFileSafely(source_.path, text);
  // Reached only once the file is written, so a failed save keeps the edits for another try. The
  // new text becomes the base of the next save, and source_.objects still fits it because writing
  // adds or removes no object entries.
  source_.text = std::move(text);
  edits_.clear();
  log::info("scene saved: {}", source_.path);
  return source_.path;
}

void Scenes::load(std::string_view nameOrPath) {
  // An owned copy, since the caller's view may be gone by the time the callback runs.
  std::string target(nameOrPath);
  world().atEndOfFrame([this, target] {
    try {
      std::string name;
      std::string path = resolvePath(target, &name);
      std::string text = readTextFile(path);  // read first, so a missing file keeps the old scene
      Json doc = parseJsonText(text, path);
      activate(doc, path, name, std::move(text));
    } catch (const ContentError& e) {
      log::error("cannot load scene: {}", e.what());
    }
  });
}

void Scenes::load(int buildIndex) {
  auto& b = buildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(b.size())) {
    log::error("no scene at build index {} (the build list has {})", buildIndex, b.size());
    return;
  }
  load(b[static_cast<size_t>(buildIndex)]);
}

// Only queues the request, so a bad name is not reported here but logged from onPhase. The caller
// and the queue share the AsyncLoad, through which progress is read and activation held.
std::shared_ptr<AsyncLoad> Scenes::loadAsync(std::string_view nameOrPath) {
  auto l = std::make_shared<AsyncLoad>();
  l->scene = std::string(nameOrPath);
  Pending p;
  p.load = l;
  pending_.push_back(std::move(p));
  return l;
}

// Moves each pending load on by at most one stage per end-of-frame phase: the first reads and
// parses the file, and a later one schedules activation. Reading is thus always at least one phase
// ahead of the swap.
void Scenes::onPhase(Phase phase) {
  if (phase != Phase::EndOfFrame || pending_.empty()) return;
  for (size_t i = 0; i < pending_.size();) {
    Pending& p = pending_[i];
    if (p.stage == 0) {
      try {
        p.path = resolvePath(p.load->scene, &p.name);
        p.text = readTextFile(p.path);
        p.doc = parseJsonText(p.text, p.path);
      } catch (const ContentError& e) {
        log::error("cannot load scene: {}", e.what());
        // isDone means the load is over, not that it worked; here progress is still 0. The index
        // stays put after the erase, because the next entry has moved into this slot.
        p.load->isDone = true;
        pending_.erase(pending_.begin() + static_cast<long>(i));
        continue;
      }
      p.stage = 1;
      p.load->progress = 0.9f;
      ++i;
      continue;
    }
    // A held load stays queued with its parsed document and is asked again next phase, without
    // blocking the entries behind it.
    if (!p.load->allowActivation) {
      ++i;
      continue;
    }
    // Moved out before the erase, which would leave the reference p pointing at another entry or
    // past the end. The callback then owns its own copy, independent of pending_.
    Pending done = std::move(p);
    pending_.erase(pending_.begin() + static_cast<long>(i));
    world().atEndOfFrame([this, done] {
      try {
        activate(done.doc, done.path, done.name, done.text);
      } catch (const ContentError& e) {
        log::error("cannot load scene: {}", e.what());
      }
      done.load->progress = 1.f;
      done.load->isDone = true;
    });
  }
}

}  // namespace engine
