// Object templates: a template file is built once as a sleeping prototype, registered under
// its name, and every later use clones the prototype.
#include "engine/scene/Templates.h"

#include "engine/core/Clock.h"
#include "engine/reflect/Type.h"

#include "engine/core/Log.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/SceneBuilder.h"

#include <algorithm>
#include <filesystem>

namespace engine {

// A lookup miss loads the file, and building it can come back here for the templates it uses;
// loading_ holds the names still being read, so that a loop is caught before its file is read
// again.
SceneObject* Templates::find(std::string_view name) {
  for (auto& [n, r] : loaded_)
    if (n == name) return r.get();
  std::string path = content::templatePath(name);
  std::error_code ec;
  if (!isContentName(name) || !std::filesystem::is_regular_file(path, ec)) return nullptr;
  // The chain starts at the repeated name, not at the outermost: with X, A and B being read, a
  // request for A reports "A -> B -> A".
  for (size_t i = 0; i < loading_.size(); ++i) {
    if (loading_[i] != name) continue;
    std::string chain;
    for (size_t k = i; k < loading_.size(); ++k) chain += loading_[k] + " -> ";
    throw TemplateCycle(chain + std::string(name));
  }
  Json doc = readJsonFile(path);
  LoadOptions o;
  o.asTemplate = true;
  World& w = world();
  loading_.emplace_back(name);
  std::vector<SceneObject*> roots;
  try {
    roots = buildObjects(w, doc, path, o);
  } catch (...) {
    // Without this pop, a later try at a file that failed would be taken for a cycle.
    loading_.pop_back();
    throw;
  }
  loading_.pop_back();
  // registered under the file path while loading (for self references); rename to the name
  for (auto& [n, r] : loaded_)
    if (r.get() == roots[0]) n = std::string(name);
  return roots[0];
}

void Templates::add(std::string name, SceneObject& prototype) {
  loaded_.emplace_back(std::move(name), Ref<SceneObject>(&prototype));
}

namespace {
// Maps old handles to new ones, with a separate list for each reference space; it stops at the
// first match, so a handle is replaced at most once per visit.
struct Repoint final : RefVisitor {
  std::vector<std::pair<Handle, Handle>> objects, components;
  void visit(Handle& h, RefSpace space) override {
    for (auto& [from, to] : space == RefSpace::Object ? objects : components)
      if (from == h) {
        h = to;
        return;
      }
  }
};
}  // namespace

bool Templates::reload(std::string_view name) {
  auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](auto& e) { return e.first == name; });
  if (it == loaded_.end() || !it->second) return false;
  SceneObject* old = it->second.get();
  it->first.clear();  // find() reads the file anew while the old prototype stays
  SceneObject* fresh = nullptr;
  try {
    fresh = find(name);
  } catch (...) {
    // The entry is found again by its object, because find() may have added to loaded_ and left
    // `it` dangling.
    for (auto& e : loaded_)
      if (e.second.get() == old) e.first = std::string(name);
    throw;
  }
  // the old one is kept asleep (a C++ member may still hold it) but is no template any more
  std::erase_if(loaded_, [&](auto& e) { return e.second.get() == old; });
  // With the file gone there is nothing to point at: the old entry is already dropped, and
  // references keep the old prototype.
  if (!fresh) return true;
  Repoint to;
  to.objects.emplace_back(old->handle(), fresh->handle());
  auto& a = old->components();
  auto& b = fresh->components();
  // Components pair by position and only when the types agree: old [A, B] against new [A, C, B]
  // maps A alone.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (&a[i]->type() == &b[i]->type()) to.components.emplace_back(a[i]->handle(), b[i]->handle());
  world().forEachObject([&](SceneObject& o) {
    if (o.isPrototype() && &o.node().root().object() == fresh) return;
    for (Component* c : o.components()) {
      if (c->isDestroyed()) continue;
      c->type().forEachField(c, [&](const FieldInfo& f, void* at) {
        if (f.codec && f.codec->visitRefs && f.address) f.codec->visitRefs(f.address(at), to);
      });
    }
  });
  return true;
}

std::string Templates::nameOf(const SceneObject& o) const {
  const SceneObject* root = &const_cast<SceneObject&>(o).node().root().object();
  for (auto& [n, r] : loaded_) {
    if (r.get() == root) {
      if (root == &o) return n;
      // The root's own name gives way to the template's: in template "Drone" with root "Enemy",
      // the object "Enemy/Gun" becomes "Drone/Gun".
      std::string rel = o.path().substr(root->name().size());
      return n + rel;
    }
  }
  return {};
}

SceneObject* instantiate(std::string_view templateName, Node* parent) {
  World& w = World::current();
  try {
    SceneObject* proto = w.system<Templates>().find(templateName);
    if (!proto) {
      log::error("no template named \"{}\" in {}/templates", std::string(templateName),
                 content::root());
      return nullptr;
    }
    return &w.clone(*proto, parent);
  } catch (const ContentError& e) {
    log::error("{}", e.what());
    return nullptr;
  }
}

}  // namespace engine
