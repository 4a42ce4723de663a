// Building objects from JSON: two passes (objects and components, then fields, so references
// may point forward), all-or-nothing, with errors that name the place.
#include "engine/scene/SceneBuilder.h"

#include "engine/core/Clock.h"
#include "engine/reflect/Type.h"

#include "engine/scene/ContentPaths.h"
#include "engine/scene/Templates.h"

namespace engine {

namespace {

std::string describeJson(const Json& j) {
  std::string s = j.dump();
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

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
    // a template's paths start below its root; a scene's at one of the file's own roots
    SceneObject* o = templateRoot ? World::walkPath(*templateRoot, path, PathScope::IncludeInactive)
                                  : World::walkPath(roots, path, PathScope::IncludeInactive);
    if (o) return o;
    // not in this file: a template of that name
    try {
      return world_.system<Templates>().find(path);
    } catch (const TemplateCycle& e) {
      failMessage(std::string("template cycle ") + e.what());
    }
  }

  World& world_;
  std::string file_;
  std::vector<std::string> parts_;
  std::vector<SceneObject*> roots;
  SceneObject* templateRoot = nullptr;
  std::string objectPath, component;
};

struct PendingComponent {
  Component* component;
  const Json* json;
  std::vector<std::string> pointer;
  std::string objectPath;
};

const char* const kObjectKeys[] = {"name",     "template", "tag",   "layer",      "active",
                                   "position", "rotation", "scale", "components", "children"};

/// The prototype an object's "template" key names; the place fails when there is none.
SceneObject& namedTemplate(World& world, FileContext& ctx, const Json& j) {
  PointerScope at(ctx, "template");
  const Json& t = j["template"];
  if (!t.is_string() || !isContentName(t.get_ref<const std::string&>()))
    ctx.fail("a template name", t);
  const std::string& name = t.get_ref<const std::string&>();
  SceneObject* proto = nullptr;
  try {
    proto = world.system<Templates>().find(name);
  } catch (const TemplateCycle& e) {
    ctx.failMessage(std::string("template cycle ") + e.what());
  }
  if (!proto) ctx.failMessage("no template named \"" + name + "\"");
  return *proto;
}

/// A copy of `proto` placed under `parent`, asleep like every object the file makes: it
/// wakes with the file's roots, after every field of the file has been read. Below a root being
/// loaded a copy sleeps as its parent does; a root copy is held asleep from the start.
SceneObject& sleepingCopy(World& world, SceneObject& proto, Node* parent) {
  return parent ? world.clone(proto, parent) : world.cloneLoading(proto);
}

/// The child of a template's copy that a child entry of the file names, to be changed rather
/// than added to: only children the copy brought (the first `copied`), never the file's own.
SceneObject* copiedChild(SceneObject& o, size_t copied, const Json& entry) {
  if (!entry.is_object() || entry.contains("template") || !entry.contains("name") ||
      !entry["name"].is_string())
    return nullptr;
  const std::string& name = entry["name"].get_ref<const std::string&>();
  const auto& children = o.node().children();
  for (size_t i = 0; i < copied && i < children.size(); ++i)
    if (children[i]->object().name() == name) return &children[i]->object();
  return nullptr;
}

/// Builds one object of the file, or (`existing`) changes an object a template's copy brought.
void buildObject(World& world, FileContext& ctx, const Json& j, Node* parent,
                 const std::string& parentPath, std::vector<SceneObject*>& made,
                 std::vector<PendingComponent>& pending, SceneObject* existing = nullptr) {
  if (!j.is_object()) ctx.fail("an object", j);
  std::string name = "Object";
  if (j.contains("template") && j["template"].is_string())
    name = j["template"].get<std::string>();  // the place an error names, until the copy is made
  if (j.contains("name")) {
    PointerScope at(ctx, "name");
    if (!j["name"].is_string() || j["name"].get_ref<const std::string&>().empty())
      ctx.fail("a name", j["name"]);
    name = j["name"].get<std::string>();
    if (name.find('/') != std::string::npos) ctx.fail("a name without '/'", j["name"]);
  }
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  ctx.objectPath = path;
  ctx.component.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kObjectKeys) known |= it.key() == k;
    if (!known) {
      PointerScope at(ctx, it.key());
      ctx.failMessage("unknown object key \"" + it.key() + "\"");
    }
  }
  // an instance of a template: its copy is this object, named as the template's root unless
  // the file names it, and the keys below change or add to the copy
  SceneObject* proto = j.contains("template") ? &namedTemplate(world, ctx, j) : nullptr;
  if (proto && !j.contains("name")) {
    name = proto->name();
    path = parentPath.empty() ? name : parentPath + "/" + name;
  }
  SceneObject& o = existing ? *existing
                   : proto  ? sleepingCopy(world, *proto, parent)
                            : world.create(name, parent);
  // what a copy brought may be changed: its components' fields, its children by name
  const bool copied = proto || existing;
  const size_t copiedChildren = copied ? o.node().children().size() : 0;
  o.setName(name);
  made.push_back(&o);  // one for each object entry of the file, a copied child it changes too
  if (!parent && !existing) {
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
      if (!t->makePool) {
        PointerScope tp(ctx, "type");
        ctx.failMessage("\"" + type + "\" is an abstract component type");
      }
      Component* comp = nullptr;
      if (copied)
        for (Component* had : o.components())
          if (&had->type() == t) {
            comp = had;  // the copy's own: the file's fields are written over the template's
            break;
          }
      if (!comp) comp = &o.addComponent(*t);
      pending.push_back({comp, &c, ctx.parts_, path});
    }
  }
  if (j.contains("children")) {
    PointerScope at(ctx, "children");
    const Json& ch = j["children"];
    if (!ch.is_array()) ctx.fail("an array of objects", ch);
    for (size_t i = 0; i < ch.size(); ++i) {
      PointerScope ci(ctx, i);
      buildObject(world, ctx, ch[i], &o.node(), path, made, pending,
                  copied ? copiedChild(o, copiedChildren, ch[i]) : nullptr);
    }
  }
}

void readFields(FileContext& ctx, PendingComponent& p) {
  ctx.parts_ = p.pointer;
  ctx.objectPath = p.objectPath;
  const TypeInfo& t = p.component->type();
  ctx.component = t.name;
  for (auto it = p.json->begin(); it != p.json->end(); ++it) {
    if (it.key() == "type") continue;
    PointerScope at(ctx, it.key());
    void* obj = p.component;
    const FieldInfo* f = t.findField(it.key(), obj, &obj);
    if (!f) ctx.failMessage("unknown field \"" + it.key() + "\" of " + t.name);
    try {
      f->write(obj, it.value(), ctx);
    } catch (const ContentError&) {
      throw;
    } catch (const std::exception& e) {
      // a setter or a library that throws on bad data: still this field's fault
      ctx.failMessage(std::string("cannot be read: ") + e.what());
    }
  }
  for (const TypeInfo* k = &t; k; k = k->base) {
    if (!k->contentError) continue;
    std::string problem = k->contentError(*p.component);
    if (!problem.empty()) ctx.failMessage(problem);
    break;  // the most derived check decides
  }
}

}  // namespace

std::vector<SceneObject*> buildObjects(World& world, const Json& doc, std::string_view file,
                                       const LoadOptions& options) {
  FileContext ctx(world, std::string(file));
  std::vector<SceneObject*> made;
  std::vector<PendingComponent> pending;
  try {
    checkJsonDepth(doc, file);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      ctx.fail("a document {\"objects\": [...]}",
               doc.is_object() ? Json("an object without \"objects\"") : doc);
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects") {
        PointerScope at(ctx, it.key());
        ctx.failMessage("unknown key \"" + it.key() + "\"");
      }
    const Json& objs = doc["objects"];
    PointerScope at(ctx, "objects");
    if (options.asTemplate && objs.size() != 1)
      ctx.failMessage("a template holds exactly one root object, this has " +
                      std::to_string(objs.size()));
    for (size_t i = 0; i < objs.size(); ++i) {
      PointerScope oi(ctx, i);
      buildObject(world, ctx, objs[i], nullptr, "", made, pending);
    }
    if (options.asTemplate && !ctx.roots.empty()) {
      ctx.templateRoot = ctx.roots[0];
      world.setPrototype(*ctx.roots[0]);
      world.system<Templates>().add(std::string(file), *ctx.roots[0]);
    }
    for (PendingComponent& p : pending) readFields(ctx, p);
  } catch (...) {
    for (SceneObject* r : ctx.roots) world.destroyNow(*r);
    world.sweep();
    throw;
  }
  if (options.made) *options.made = made;
  if (options.asTemplate) {
    for (SceneObject* r : ctx.roots) r->node();  // prototypes stay asleep
  } else if (options.wake) {
    for (SceneObject* r : ctx.roots) world.wake(*r);
  }
  return ctx.roots;
}

SceneObject* findByPath(World& world, std::string_view path) {
  return World::walkPath(world.roots(), path, PathScope::IncludeInactive);
}

void WorldContext::fail(std::string_view expected, const Json& got) {
  failMessage("expected " + std::string(expected) + ", got " + describeJson(got));
}
void WorldContext::failMessage(std::string_view message) {
  throw ContentError(where_ + ": " + std::string(message));
}
SceneObject* WorldContext::resolveObject(std::string_view path) {
  if (SceneObject* o = findByPath(world_, path)) return o;
  return world_.system<Templates>().find(path);
}

}  // namespace engine
