// Scene and template files: two passes (objects and components, then fields, so references
// may point forward), all-or-nothing, with errors that name the place.
#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/reflect/Type.h"
#include "engine/time/Clock.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace content {
namespace {
// The function-local static is built on first use, so the root is ready even for code that runs
// during static initialization. The default makes scenePath("menu") give content/scenes/menu.json.
std::string& rootDir() {
  static std::string r = "content";
  return r;
}
}  // namespace
const std::string& root() { return rootDir(); }
void setRoot(std::string dir) { rootDir() = std::move(dir); }
std::string scenePath(std::string_view name) { return root() + "/scenes/" + std::string(name) + ".json"; }
std::string templatePath(std::string_view name) { return root() + "/templates/" + std::string(name) + ".json"; }
}  // namespace content

Json readJsonFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ContentError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    // nlohmann reports a byte offset; a line number is what people look for
    std::string text = ss.str();
    size_t at = std::min<size_t>(e.byte, text.size());
    int line = 1;
    for (size_t i = 0; i < at; ++i)
      if (text[i] == '\n') ++line;
    throw ContentError(path + ":" + std::to_string(line) + ": not valid JSON (" + e.what() + ")");
  }
}

namespace {

std::string describeJson(const Json& j) {
  std::string s = j.dump();
  // Text of up to 60 characters stays whole. Longer text keeps 57 and gains three dots, so an
  // error message never quotes more than 60.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// Escapes a key for a JSON Pointer, where '/' separates the parts and '~' starts an escape:
// "a/b~c" becomes "a~1b~0c". Without this a key holding a slash would read as two levels.
std::string escapePointer(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Carries the place being read through both passes. parts_ grows and shrinks with the nesting, and
// objectPath and component are set by buildObject and readFields, so a failure deep inside a codec
// still names file, pointer, object and component.
class FileContext final : public LoadContext {
 public:
  FileContext(World& w, std::string file) : world_(w), file_(std::move(file)) {}

  [[noreturn]] void fail(std::string_view expected, const Json& got) override {
    failMessage("expected " + std::string(expected) + ", got " + describeJson(got));
  }
  [[noreturn]] void failMessage(std::string_view message) override {
    std::string where = file_ + ": " + pointer();
    if (!objectPath.empty()) {
      where += " (" + objectPath;
      if (!component.empty()) where += ", " + component;
      where += ")";
    }
    throw ContentError(where + ": " + std::string(message));
  }
  void push(std::string_view key) override { parts_.push_back("/" + escapePointer(key)); }
  void push(size_t index) override { parts_.push_back("/" + std::to_string(index)); }
  void pop() override { parts_.pop_back(); }
  std::string pointer() const {
    std::string p;
    for (auto& s : parts_) p += s;
    return p.empty() ? "/" : p;
  }

  SceneObject* resolveObject(std::string_view path) override {
    // templateRoot stays null until the first pass is over, so it tells which kind of file is
    // being read. In a template, paths start below the root and "." is the root itself; in a scene
    // the first part names a root.
    if (templateRoot) {
      if (path == ".") return templateRoot;
      if (Node* n = templateRoot->node().find(path)) return &n->object();
    } else {
      size_t slash = path.find('/');
      std::string_view head = path.substr(0, slash);
      // Roots may share a name, so a root that lacks the rest of the path does not end the search.
      // For "Ship/Gun" the head is "Ship", and each root of that name is asked for "Gun" until one
      // has it.
      for (SceneObject* r : roots) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r;
        if (Node* n = r->node().find(path.substr(slash + 1))) return &n->object();
      }
    }
    // not in this file: a template of that name
    return world_.system<Templates>().find(path);
  }

  World& world_;
  std::string file_;
  std::vector<std::string> parts_;
  std::vector<SceneObject*> roots;
  SceneObject* templateRoot = nullptr;
  std::string objectPath, component;
};

// A component made in the first pass whose fields wait for the second. json points into the
// document, which must outlive the pending list; the pointer and object path are copies, because
// the context has moved on by the time the fields are read.
struct PendingComponent {
  Component* component;
  const Json* json;
  std::vector<std::string> pointer;
  std::string objectPath;
};

const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation",
                                   "scale", "components", "children"};

// Makes one object with its placement and components, then recurses into its children. No
// component field is read here: each component goes to pending instead, so that every object of
// the file exists before a reference is resolved.
void buildObject(World& world, FileContext& ctx, const Json& j, Node* parent, const std::string& parentPath,
                 std::vector<SceneObject*>& made, std::vector<PendingComponent>& pending) {
  if (!j.is_object()) ctx.fail("an object", j);
  std::string name = "Object";
  if (j.contains("name")) {
    PointerScope at(ctx, "name");
    if (!j["name"].is_string() || j["name"].get_ref<const std::string&>().empty()) ctx.fail("a name", j["name"]);
    name = j["name"].get<std::string>();
    if (name.find('/') != std::string::npos) ctx.fail("a name without '/'", j["name"]);
  }
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  ctx.objectPath = path;
  ctx.component.clear();
  // Unknown keys are refused before the object is created, so a misspelt "positon" is an error
  // instead of being silently ignored.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kObjectKeys) known |= it.key() == k;
    if (!known) {
      PointerScope at(ctx, it.key());
      ctx.failMessage("unknown object key \"" + it.key() + "\"");
    }
  }
  SceneObject& o = world.create(name, parent);
  made.push_back(&o);
  // Only roots are recorded, right after creation, since buildObjects undoes a failed load through
  // this list. A failure in any later key of this object, or in its children, then finds the root
  // already there.
  if (!parent) {
    world.beginLoading(o);
    ctx.roots.push_back(&o);
  }
  ctx.objectPath = path;
  ctx.component.clear();
  if (j.contains("tag")) {
    PointerScope at(ctx, "tag");
    if (!j["tag"].is_string()) ctx.fail("a tag name", j["tag"]);
    o.setTag(j["tag"].get<std::string>());
  }
  if (j.contains("layer")) {
    PointerScope at(ctx, "layer");
    int layer = 0;
    Codec<int>::read(j["layer"], &layer, ctx);
    // The range is checked after the codec has accepted the number: 31 passes, 32 and -1 fail with
    // the place "/layer" at the end of the pointer.
    if (layer < 0 || layer > 31) ctx.fail("a layer from 0 to 31", j["layer"]);
    o.setLayer(layer);
  }
  if (j.contains("active")) {
    PointerScope at(ctx, "active");
    bool active = true;
    Codec<bool>::read(j["active"], &active, ctx);
    o.setActive(active);
  }
  vec3 v;
  if (j.contains("position")) {
    PointerScope at(ctx, "position");
    Codec<vec3>::read(j["position"], &v, ctx);
    o.node().setLocalPosition(v);
  }
  if (j.contains("rotation")) {
    PointerScope at(ctx, "rotation");
    Codec<vec3>::read(j["rotation"], &v, ctx);
    o.node().setLocalEulerAngles(v);
  }
  if (j.contains("scale")) {
    PointerScope at(ctx, "scale");
    Codec<vec3>::read(j["scale"], &v, ctx);
    o.node().setLocalScale(v);
  }
  if (j.contains("components")) {
    PointerScope at(ctx, "components");
    const Json& cs = j["components"];
    if (!cs.is_array()) ctx.fail("an array of components", cs);
    for (size_t i = 0; i < cs.size(); ++i) {
      PointerScope ci(ctx, i);
      const Json& c = cs[i];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        ctx.fail("a component object with a \"type\"", c);
      const std::string& type = c["type"].get_ref<const std::string&>();
      const TypeInfo* t = types::find(type);
      if (!t || !t->isComponent) {
        PointerScope tp(ctx, "type");
        ctx.failMessage("unknown component type \"" + type + "\"");
      }
      // A component type without makePool cannot be instantiated, so it gets its own message,
      // apart from a name that is not known or is no component.
      if (!t->makePool) {
        PointerScope tp(ctx, "type");
        ctx.failMessage("\"" + type + "\" is an abstract component type");
      }
      Component& comp = o.addComponent(*t);
      // At this point parts_ reads like /objects/0/components/1, which is where readFields must
      // resume for its errors to name the right entry.
      pending.push_back({&comp, &c, ctx.parts_, path});
    }
  }
  if (j.contains("children")) {
    PointerScope at(ctx, "children");
    const Json& ch = j["children"];
    if (!ch.is_array()) ctx.fail("an array of objects", ch);
    for (size_t i = 0; i < ch.size(); ++i) {
      PointerScope ci(ctx, i);
      buildObject(world, ctx, ch[i], &o.node(), path, made, pending);
    }
  }
}

// The second pass for one component. It first restores the place saved by buildObject, then writes
// each key except "type", which already chose the component.
void readFields(FileContext& ctx, PendingComponent& p) {
  ctx.parts_ = p.pointer;
  ctx.objectPath = p.objectPath;
  const TypeInfo& t = p.component->type();
  ctx.component = t.name;
  for (auto it = p.json->begin(); it != p.json->end(); ++it) {
    if (it.key() == "type") continue;
    PointerScope at(ctx, it.key());
    void* obj = p.component;
    // The lookup gets obj both as its starting address and as its output, so the write below must
    // use obj as it stands after the call, not p.component.
    const FieldInfo* f = t.findField(it.key(), obj, &obj);
    if (!f) ctx.failMessage("unknown field \"" + it.key() + "\" of " + t.name);
    f->write(obj, it.value(), ctx);
  }
  // Runs after all the fields are written, so a check can compare one field with another. The walk
  // goes from the component's own type towards its bases and stops at the first type that has a
  // check, even when that check finds no problem.
  for (const TypeInfo* k = &t; k; k = k->base) {
    if (!k->contentError) continue;
    std::string problem = k->contentError(*p.component);
    if (!problem.empty()) ctx.failMessage(problem);
    break;  // the most derived check decides
  }
}

}  // namespace

// Runs both passes inside one try block, so the caller gets either all the roots or an exception
// with the made objects destroyed. Roots are returned in file order; an empty "objects" array
// gives an empty list for a scene but is an error for a template.
std::vector<SceneObject*> buildObjects(World& world, const Json& doc, std::string_view file,
                                       const LoadOptions& options) {
  FileContext ctx(world, std::string(file));
  std::vector<SceneObject*> made;
  std::vector<PendingComponent> pending;
  try {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      ctx.fail("a document {\"objects\": [...]}", doc.is_object() ? Json("an object without \"objects\"") : doc);
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects") {
        PointerScope at(ctx, it.key());
        ctx.failMessage("unknown key \"" + it.key() + "\"");
      }
    const Json& objs = doc["objects"];
    PointerScope at(ctx, "objects");
    if (options.asTemplate && objs.size() != 1)
      ctx.failMessage("a template holds exactly one root object, this has " + std::to_string(objs.size()));
    for (size_t i = 0; i < objs.size(); ++i) {
      PointerScope oi(ctx, i);
      buildObject(world, ctx, objs[i], nullptr, "", made, pending);
    }
    // This must come between the passes: from here references resolve below the template's root,
    // and the prototype is registered before any field is read. It is registered under the file
    // argument, which Templates::find replaces with the template's name afterwards.
    if (options.asTemplate && !ctx.roots.empty()) {
      ctx.templateRoot = ctx.roots[0];
      world.setPrototype(*ctx.roots[0]);
      world.system<Templates>().add(std::string(file), *ctx.roots[0]);
    }
    for (PendingComponent& p : pending) readFields(ctx, p);
  } catch (...) {
    // Catches every exception type, not just ContentError, so an error thrown by a field's write
    // also undoes the load before it goes on to the caller.
    for (SceneObject* r : ctx.roots) world.destroyNow(*r);
    world.sweep();
    throw;
  }
  if (options.asTemplate) {
    for (SceneObject* r : ctx.roots) r->node();  // prototypes stay asleep
  } else if (options.wake) {
    // Waking waits until every field of the file has been read, so no object wakes while another
    // still holds default values. With wake off, the roots are returned without being woken.
    for (SceneObject* r : ctx.roots) world.wake(*r);
  }
  return ctx.roots;
}

// ---------------------------------------------------------------- templates

SceneObject* Templates::find(std::string_view name) {
  // A template is built once and then served from this list, so later edits to its file have no
  // effect on what find returns.
  for (auto& [n, r] : loaded_)
    if (n == name) return r.get();
  std::string path = content::templatePath(name);
  std::error_code ec;
  // A name that is empty, contains ".." or has no file gives null, which callers treat as not
  // found. A file that exists but is malformed throws ContentError instead.
  if (name.empty() || name.find("..") != std::string_view::npos || !std::filesystem::is_regular_file(path, ec))
    return nullptr;
  Json doc = readJsonFile(path);
  LoadOptions o;
  o.asTemplate = true;
  World& w = world();
  auto roots = buildObjects(w, doc, path, o);
  // registered under the file path while loading (for self references); rename to the name
  for (auto& [n, r] : loaded_)
    if (r.get() == roots[0]) n = std::string(name);
  return roots[0];
}

void Templates::add(std::string name, SceneObject& prototype) {
  loaded_.emplace_back(std::move(name), Ref<SceneObject>(&prototype));
}

// Names a prototype by its template, with the path below the root for a child. If template
// "crate_big" has a root named "Crate", then "Crate/Lid" loses its first 5 characters and becomes
// "crate_big/Lid". The result is empty when the root is not in the list.
std::string Templates::nameOf(const SceneObject& o) const {
  const SceneObject* root = &const_cast<SceneObject&>(o).node().root().object();
  for (auto& [n, r] : loaded_) {
    if (r.get() == root) {
      if (root == &o) return n;
      std::string rel = o.path().substr(root->name().size());
      return n + rel;
    }
  }
  return {};
}

SceneObject* findByPath(World& world, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (SceneObject* r : world.roots()) {
    // Destroyed roots are skipped, so a path can still find a live root of the same name.
    if (r->name() != head || r->isDestroyed()) continue;
    if (slash == std::string_view::npos) return r;
    if (Node* n = r->node().find(path.substr(slash + 1))) return &n->object();
  }
  return nullptr;
}

void WorldContext::fail(std::string_view expected, const Json& got) {
  failMessage("expected " + std::string(expected) + ", got " + describeJson(got));
}
void WorldContext::failMessage(std::string_view message) {
  throw ContentError(where_ + ": " + std::string(message));
}
SceneObject* WorldContext::resolveObject(std::string_view path) {
  // Objects in the world come first; a template is loaded only when no object has that path.
  if (SceneObject* o = findByPath(world_, path)) return o;
  return world_.system<Templates>().find(path);
}

// Clones a template, loading it on first use. A missing template and a broken file both end in a
// log entry and null, so callers must check the result.
SceneObject* instantiate(std::string_view templateName, Node* parent) {
  World& w = World::current();
  try {
    SceneObject* proto = w.system<Templates>().find(templateName);
    if (!proto) {
      log::error("no template named \"{}\" in {}/templates", std::string(templateName), content::root());
      return nullptr;
    }
    return &w.clone(*proto, parent);
  } catch (const ContentError& e) {
    log::error("{}", e.what());
    return nullptr;
  }
}

// ---------------------------------------------------------------- scenes

const std::vector<std::string>& Scenes::buildList() {
  if (!buildRead_) {
    // Set before the file is looked for, so the disk is asked only once. Without a build.json the
    // list stays empty and every index is out of range.
    buildRead_ = true;
    std::string path = content::root() + "/build.json";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      Json doc = readJsonFile(path);
      if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw ContentError(path + ": /scenes: expected an array of scene names");
      for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& s = doc["scenes"][i];
        if (!s.is_string())
          throw ContentError(path + ": /scenes/" + std::to_string(i) + ": expected a scene name, got " + s.dump());
        build_.push_back(s.get<std::string>());
      }
    }
  }
  return build_;
}

// Gives the first position if a scene is listed twice, and -1 if it is not listed.
int Scenes::buildIndexOf(std::string_view name) {
  auto& b = buildList();
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i] == name) return static_cast<int>(i);
  return -1;
}

std::string Scenes::resolvePath(std::string_view nameOrPath, std::string* name) {
  std::error_code ec;
  std::string s(nameOrPath);
  // The size test keeps a bare ".json" from counting as a path. "levels/a.json" is returned
  // unchanged with the name "a", and whether it exists shows only when it is read; a plain name is
  // checked for its file below.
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

// Unloads the old scene before building, so the two never mix. If building throws, the old scene
// is already gone; callers therefore parse the document before they come here.
void Scenes::activate(const Json& doc, const std::string& path, const std::string& name) {
  World& w = world();
  w.unloadScene();
  active_ = name;
  buildObjects(w, doc, path);
}

// Switches at once and lets ContentError reach the caller, unlike load, which waits for the end of
// the frame and logs the error.
void Scenes::loadNow(std::string_view nameOrPath) {
  std::string name;
  std::string path = resolvePath(nameOrPath, &name);
  Json doc = readJsonFile(path);
  activate(doc, path, name);
}

void Scenes::load(std::string_view nameOrPath) {
  // The name is copied because the view may no longer be valid when the deferred call runs.
  std::string target(nameOrPath);
  world().atEndOfFrame([this, target] {
    try {
      std::string name;
      std::string path = resolvePath(target, &name);
      Json doc = readJsonFile(path);  // read first, so a missing file keeps the old scene
      activate(doc, path, name);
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

// Only queues the request: the file is read in onPhase at the end of a frame. The caller and the
// queue share the handle, through which progress is reported and activation can be held back.
std::shared_ptr<AsyncLoad> Scenes::loadAsync(std::string_view nameOrPath) {
  auto l = std::make_shared<AsyncLoad>();
  l->scene = std::string(nameOrPath);
  Pending p;
  p.load = l;
  pending_.push_back(std::move(p));
  return l;
}

// Moves each queued load one step per call. Stage 0 reads the file and stage 1 waits for
// permission to activate, so a scene is never read and activated in the same call.
void Scenes::onPhase(Phase phase) {
  if (phase != Phase::EndOfFrame || pending_.empty()) return;
  for (size_t i = 0; i < pending_.size();) {
    Pending& p = pending_[i];
    if (p.stage == 0) {
      try {
        p.path = resolvePath(p.load->scene, &p.name);
        p.doc = readJsonFile(p.path);
      } catch (const ContentError& e) {
        log::error("cannot load scene: {}", e.what());
        // A failed load is also marked done, so code waiting on the handle does not wait forever.
        // The index stays put because erasing moves the next entry into this place.
        p.load->isDone = true;
        pending_.erase(pending_.begin() + static_cast<long>(i));
        continue;
      }
      p.stage = 1;
      p.load->progress = 0.9f;
      ++i;
      continue;
    }
    if (!p.load->allowActivation) {
      ++i;
      continue;
    }
    // The entry is moved out before the erase, which would leave p referring to a different
    // element or to none. The deferred call keeps its own copy of the document.
    Pending done = std::move(p);
    pending_.erase(pending_.begin() + static_cast<long>(i));
    world().atEndOfFrame([this, done] {
      try {
        activate(done.doc, done.path, done.name);
      } catch (const ContentError& e) {
        log::error("cannot load scene: {}", e.what());
      }
      // Set whether or not activation succeeded: isDone means finished, and a failure shows only
      // in the log.
      done.load->progress = 1.f;
      done.load->isDone = true;
    });
  }
}

// ---------------------------------------------------------------- dump

Json PathNames::objectName(const SceneObject* o) {
  if (!o || o->isDestroyed()) return nullptr;
  // Prototypes are written by template name, the form that resolveObject can look up when no
  // object in the world matches.
  if (o->isPrototype()) {
    std::string n = world_.system<Templates>().nameOf(*o);
    return n.empty() ? Json(o->name()) : Json(n);
  }
  return o->path();
}

Json dumpWorld(World& world, const std::string& sceneName) {
  PathNames names(world);
  Json objects = Json::array();
  world.forEachObject([&](SceneObject& o) {
    Json jo;
    jo["path"] = o.path();
    jo["name"] = o.name();
    jo["active"] = o.activeSelf();
    jo["activeInHierarchy"] = o.activeInHierarchy();
    jo["tag"] = o.tag();
    jo["layer"] = o.layer();
    vec3 p = o.node().position(), r = o.node().eulerAngles(), s = o.node().localScale();
    jo["position"] = {p.x, p.y, p.z};
    jo["rotation"] = {r.x, r.y, r.z};
    jo["scale"] = {s.x, s.y, s.z};
    Json cs = Json::array();
    for (Component* c : o.components()) {
      // A component already destroyed can still be in the object's list, so it is skipped here.
      if (c->isDestroyed()) continue;
      Json jc;
      jc["type"] = c->type().name;
      jc["enabled"] = c->enabled();
      Json fields = Json::object();
      c->type().forEachField(c, [&](const FieldInfo& f, void* at) {
        if (f.name != "enabled") fields[f.name] = f.read(at, names);
      });
      jc["fields"] = std::move(fields);
      cs.push_back(std::move(jc));
    }
    jo["components"] = std::move(cs);
    objects.push_back(std::move(jo));
  });
  Clock& c = world.clock();
  return Json{{"frame", c.frameCount()}, {"time", c.time()}, {"timeScale", c.timeScale()},
              {"scene", sceneName}, {"objects", std::move(objects)}};
}

}  // namespace engine
