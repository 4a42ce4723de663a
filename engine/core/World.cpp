// The world: object and component tables, activation along the hierarchy, cloning with
// re-pointed references, deferred destruction and the parts of the frame that are core's.
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Pool.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace detail {
// Points at the tables of the newest live world. World's constructor sets it and its destructor
// puts back the previous value, so it is null when no world exists.
HandleTables* g_tables = nullptr;

Node* nodeOf(SceneObject* o) { return &o->node(); }
Handle handleOf(const SceneObject* o) { return o->handle(); }
Handle handleOf(const Node* n) { return n->object().handle(); }
Handle handleOf(const Component* c) { return c->handle(); }

// The demangled name comes from malloc, so it is copied into a std::string before being freed. If
// demangling fails, the mangled name is used instead and free receives a null, which is allowed.
void throwMissing(const char* mangled) {
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string n = status == 0 && name ? name : mangled;
  std::free(name);
  throw MissingReference("missing reference: a Ref<" + n +
                         "> is empty (its target was destroyed or never set)");
}
}  // namespace detail

namespace {
World* g_current = nullptr;
// Numbers the worlds from 1. The number goes into every handle a world issues, so equal slots and
// generations in two worlds still give different handles.
uint32_t g_worlds = 0;
uint64_t g_lineages = 0;
}  // namespace

// ---------------------------------------------------------------- nodes

void Node::setParent(Node* parent, bool keepWorld) {
  if (parent == parent_) return;
  // A cycle would leave the recursive setLineage and the breadth-first collect without an end, so
  // the move is refused before any link changes.
  if (parent && parent->isChildOf(*this)) {
    log::error("cannot make \"{}\" a child of its own descendant \"{}\"", object().path(),
               parent->object().path());
    return;
  }
  // The world placement is read while the old parent is still linked, because it depends on the
  // parent chain. After the relink it could no longer be recovered.
  vec3 wp = position();
  quat wr = rotation();
  vec3 ws = lossyScale();
  World& w = object().world();
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
  } else if (!object().isPrototype()) {
    auto& r = w.roots_;
    auto it = std::find(r.begin(), r.end(), &object());
    // Not every parentless object is listed as a root: destroyNow has already taken a destroyed
    // one out. A miss is therefore normal here.
    if (it != r.end()) r.erase(it);
  }
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else if (!object().isPrototype() && !object().isDestroyed())
    w.roots_.push_back(&object());
  // One fresh stamp covers the whole moved subtree. The counter only rises, so a node's stamp
  // changes with each move of itself or of an ancestor.
  setLineage(++g_lineages);
  dirty_ = false;
  markDirty();
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    vec3 ps = parent_ ? parent_->lossyScale() : vec3(1);
    // Local scale is the old world scale divided by the new parent's: 6 under a parent of 2 gives
    // 3. The floor of 1e-12 avoids dividing by zero when the parent is scaled to nothing.
    setLocalScale(ws / glm::max(ps, vec3(1e-12f)));
  }
  // The new parent may be awake where the old one was not, or the reverse. This comes last so that
  // callbacks see the final links and placement.
  w.refreshActivation(object());
}

void Node::setLineage(uint64_t stamp) {
  lineage_ = stamp;
  for (Node* c : children_) c->setLineage(stamp);
}

// ---------------------------------------------------------------- world

World::World() {
  // Worlds nest like a stack: each remembers the one it replaces and its destructor restores that
  // one. They must therefore be destroyed in the reverse order of their creation.
  previous_ = g_current;
  previousTables_ = detail::g_tables;
  g_current = this;
  tables_.world = ++g_worlds;
  detail::g_tables = &tables_;
  tables_.objects.reserve(1024);
  tables_.components.reserve(4096);
}

World::~World() {
  // tear down without callbacks: the game is over (sequences end before anything they use)
  for (System* s : ordered_) s->onDetach();
  // ordered_ holds bare pointers to what systems_ owns, so it is emptied first.
  ordered_.clear();
  systems_.clear();
  for (SceneObject& o : objects_)
    for (Component* c : o.components_) c->destroyed_ = true;
  // The pools go while objects_ still exists and the globals still name this world, so a
  // component's destructor does not run against the previous world's tables.
  pools_.clear();
  g_current = previous_;
  detail::g_tables = previousTables_;
}

// Returns a reference, so having no world ends the program. Code that may run without one asks
// exists() first.
World& World::current() {
  if (!g_current) {
    log::error("no world exists: create an engine::World first");
    std::abort();
  }
  return *g_current;
}
bool World::exists() { return g_current != nullptr; }

// Takes a freed slot if there is one, else grows objects_ and tables_.objects together, so one
// index serves both. The deque keeps existing objects at their addresses when it grows. The result
// is in neither roots_ nor a parent's list: the caller links it.
SceneObject& World::allocObject() {
  uint32_t index;
  if (!freeObjects_.empty()) {
    index = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
    // room for the usual few components at once, rather than growing one by one as a new
    // object is first filled; a reused slot keeps what it had
    objects_.back().components_.reserve(4);
    tables_.objects.push_back({});
  }
  SceneObject& o = objects_[index];
  detail::Slot& s = tables_.objects[index];
  s.ptr = &o;
  o.world_ = this;
  // The handle carries the slot's current generation. If slot 5 was at generation 2 when its
  // object died, destroyNow raised it to 3, so the next object there gets {5, 3} and old handles
  // {5, 2} no longer match.
  o.handle_ = {index, s.generation, tables_.world};
  o.node_.object_ = &o;
  o.tag_.assign("Untagged");
  o.layer_ = 0;
  o.activeSelf_ = true;
  // A reused slot still holds its last object's flags, so each one is reset. activeInHierarchy_
  // starts false, which lets the first refreshActivation see a change and wake the object.
  o.activeInHierarchy_ = o.persistent_ = o.prototype_ = o.destroyed_ = o.loading_ = false;
  o.node_.parent_ = nullptr;
  o.node_.localPos_ = vec3(0);
  o.node_.localRot_ = quat(1, 0, 0, 0);
  o.node_.localAxes_ = glm::mat3(1);
  o.node_.localScale_ = vec3(1);
  o.node_.dirty_ = o.node_.shapeDirty_ = true;
  o.node_.lineage_ = ++g_lineages;
  ++liveObjects_;
  return o;
}

SceneObject& World::create(std::string_view name, Node* parent) {
  SceneObject& o = allocObject();
  o.name_.assign(name);
  if (parent) {
    o.node_.parent_ = parent;
    parent->children_.push_back(&o.node_);
    // A child built under a prototype becomes one too, and so stays asleep.
    if (parent->object().prototype_) o.prototype_ = true;
  } else {
    roots_.push_back(&o);
  }
  refreshActivation(o);
  return o;
}

// The object is put in no list of roots, so walkObjects, path lookups and unloadScene do not reach
// it. The prototype flag keeps it from ever becoming active.
SceneObject& World::createPrototype(std::string_view name) {
  SceneObject& o = allocObject();
  o.name_.assign(name);
  o.prototype_ = true;
  return o;
}

void World::setPrototype(SceneObject& root) {
  std::vector<SceneObject*> all;
  collect(root, all);
  if (!root.node_.parent_) {
    auto it = std::find(roots_.begin(), roots_.end(), &root);
    if (it != roots_.end()) roots_.erase(it);
  }
  // The whole subtree is flagged before activation is refreshed, so the onDisable callbacks
  // already see prototypes.
  for (SceneObject* o : all) o->prototype_ = true;
  refreshActivation(root);
}

PoolBase* World::pool(const ComponentKind& kind) {
  if (kind.id < 0) return nullptr;
  size_t id = static_cast<size_t>(kind.id);
  if (PoolBase* p = poolAt(id)) return p;
  if (!kind.makePool) return nullptr;
  return adoptPool(id, kind.makePool());
}

Component& World::addComponent(SceneObject& o, const ComponentKind& kind) {
  PoolBase* p = pool(kind);
  Component* c = p ? p->create() : nullptr;
  if (!c) {
    log::error("cannot add a {} to \"{}\": it is not a concrete component type", kind.name,
               o.path());
    std::abort();
  }
  return adopt(*c, o);
}

PoolBase* World::adoptPool(size_t id, std::unique_ptr<PoolBase> made) {
  // Slots are indexed by type id and gaps stay null: id 7 with three slots present grows the
  // vector to eight and leaves 3 to 6 empty. poolAt reads such a gap as no pool yet.
  if (pools_.size() <= id) pools_.resize(id + 1);
  pools_[id] = std::move(made);
  PoolBase* p = pools_[id].get();
  // The mask sorts the pool into the lists of the callbacks it has, so the frame loops pass over
  // types without them. These lists keep bare pointers, so an adopted pool must stay in place for
  // the world's life.
  uint32_t cb = p->callbacks();
  if (cb & kCbStart) startPools_.push_back(p);
  if (cb & kCbFrame) framePools_.push_back(p);
  if (cb & kCbLateFrame) latePools_.push_back(p);
  if (cb & kCbPhysicsStep) physicsPools_.push_back(p);
  return p;
}

void World::attach(Component& c, SceneObject& o) {
  detail::HandleTables& tables = tables_;
  std::vector<uint32_t>& freeList = freeComponents_;
  uint32_t index;
  if (!freeList.empty()) {
    index = freeList.back();
    freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(tables.components.size());
    tables.components.push_back({});
  }
  detail::Slot& s = tables.components[index];
  s.ptr = &c;
  c.handle_ = {index, s.generation, tables_.world};
  c.object_ = &o;
  o.components_.push_back(&c);
}

Component& World::adopt(Component& made, SceneObject& o) {
  Component* c = &made;
  attach(*c, o);
  // On a sleeping object onCreate waits for refreshActivation. created_ is set before the call so
  // that an activation change inside onCreate cannot run it a second time.
  if (o.activeInHierarchy_) {
    c->created_ = true;
    guarded(*c, "onCreate", [&] { c->onCreate(); });
    updateRunning(*c);
  }
  return *c;
}

// Uses the output as its own queue, starting at the entry just added, so earlier contents of out
// are left alone. Parents come before their children, which cloneImpl relies on.
void World::collect(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (size_t i = out.size() - 1; i < out.size(); ++i)
    for (Node* c : out[i]->node_.children_) out.push_back(&c->object());
}

// Each nesting level gets its own list, since callbacks run while one is in use and may change
// activation again. A deque keeps the outer reference valid when a deeper level is added. Every
// push needs its popScratch().
std::vector<SceneObject*>& World::pushScratch() {
  if (static_cast<int>(scratch_.size()) <= scratchDepth_) scratch_.emplace_back();
  std::vector<SceneObject*>& v = scratch_[static_cast<size_t>(scratchDepth_++)];
  v.clear();
  return v;
}

void World::setActive(SceneObject& o, bool active) {
  if (o.activeSelf_ == active) return;
  o.activeSelf_ = active;
  refreshActivation(o);
}

// Brings activeInHierarchy_ in line with the flags for start and what lies below, then runs the
// callbacks. With A waking above B (on) and C (off), the list becomes A, B; C does not change, so
// its children are not looked at.
void World::refreshActivation(SceneObject& start) {
  auto wants = [](const SceneObject& o) {
    const Node* p = o.node_.parent_;
    bool parentActive = p ? p->object().activeInHierarchy_ : true;
    return o.activeSelf_ && parentActive && !o.prototype_ && !o.destroyed_ && !o.loading_;
  };
  if (wants(start) == start.activeInHierarchy_) return;
  std::vector<SceneObject*>& changed = pushScratch();
  // breadth first over the subtree, stopping where nothing changes
  changed.push_back(&start);
  // Flipped before the children are examined, because wants() reads the parent's flag.
  start.activeInHierarchy_ = !start.activeInHierarchy_;
  bool nowActive = start.activeInHierarchy_;
  for (size_t i = 0; i < changed.size(); ++i) {
    for (Node* cn : changed[i]->node_.children_) {
      SceneObject& c = cn->object();
      if (wants(c) != c.activeInHierarchy_) {
        c.activeInHierarchy_ = nowActive;
        changed.push_back(&c);
      }
    }
  }
  if (nowActive) {
    // everything wakes (onCreate) before anything is enabled, so onEnable sees a whole subtree
    for (SceneObject* o : changed)
      for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k];
        if (!c->created_ && !c->destroyed_) {
          c->created_ = true;
          guarded(*c, "onCreate", [&] { c->onCreate(); });
        }
      }
  }
  for (SceneObject* o : changed) {
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k];
      updateRunning(*c);
      // Going inactive also ends the sequences a component owns, even if the component was
      // disabled before and updateRunning had nothing to do.
      if (!nowActive && c->sequences_ > 0) stopOwnedWork(*c);
    }
  }
  popScratch();
}

void World::updateRunning(Component& c) {
  bool r = c.enabled_ && c.object_->activeInHierarchy_ && !c.destroyed_ && c.created_;
  if (r == c.running_) return;
  // Stored before the callback, so a nested call that reaches the same answer returns at once
  // instead of repeating onEnable or onDisable.
  c.running_ = r;
  if (r) {
    // A component switched off and on again before its first start is queued twice. runStarts
    // drops the second entry through started_.
    if (!c.started_) pendingStart_.push_back(c.handle_);
    guarded(c, "onEnable", [&] { c.onEnable(); });
  } else {
    guarded(c, "onDisable", [&] { c.onDisable(); });
  }
}

void World::setEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  updateRunning(c);
}

void World::beginLoading(SceneObject& root) {
  // Flagging the root is enough: its descendants find their parent inactive and stay asleep with
  // it.
  root.loading_ = true;
  refreshActivation(root);
}

void World::wake(SceneObject& root) {
  root.loading_ = false;
  refreshActivation(root);
}

namespace {
// Replaces a handle found in the map for its space and leaves any other untouched, so references
// to things outside the copied subtree still lead to the originals.
struct Remap final : RefVisitor {
  std::vector<std::pair<Handle, Handle>>* objects;
  std::vector<std::pair<Handle, Handle>>* components;
  void visit(Handle& h, RefSpace space) override {
    auto& table = space == RefSpace::Object ? *objects : *components;
    for (auto& [from, to] : table)
      if (from == h) {
        h = to;
        return;
      }
  }
};
}  // namespace

SceneObject& World::cloneImpl(SceneObject& original, Node* parent, bool wake) {
  // The buffers keep their capacity between clones. They are shared by all calls on a thread, so
  // nothing may read them after the final refreshActivation, where onCreate or onEnable may clone
  // again.
  static thread_local std::vector<SceneObject*> sources;
  static thread_local std::vector<std::pair<Handle, Handle>> objectMap, componentMap;
  static thread_local std::vector<Component*> made;
  sources.clear();
  objectMap.clear();
  componentMap.clear();
  made.clear();
  collect(original, sources);

  SceneObject* root = nullptr;
  for (size_t i = 0; i < sources.size(); ++i) {
    SceneObject& src = *sources[i];
    // prototype_ and persistent_ keep the false that allocObject gave them, so a copy of a
    // template is a live object.
    SceneObject& o = allocObject();
    o.name_.assign(src.name_);
    o.tag_.assign(src.tag_);
    o.layer_ = src.layer_;
    o.activeSelf_ = src.activeSelf_;
    o.node_.localPos_ = src.node_.localPos_;
    o.node_.localRot_ = src.node_.localRot_;
    o.node_.localAxes_ = src.node_.localAxes_;
    o.node_.localScale_ = src.node_.localScale_;
    objectMap.emplace_back(src.handle_, o.handle_);
    if (i == 0) {
      root = &o;
      // Keeps the copy asleep while it is half built.
      o.loading_ = true;
      o.node_.parent_ = parent;
      if (parent)
        parent->children_.push_back(&o.node_);
      else
        roots_.push_back(&o);
    } else {
      // collect lists parents first, so the parent's copy is already in objectMap when a child
      // looks for it.
      Handle ph = src.node_.parent_->object().handle_;
      for (auto& [from, to] : objectMap)
        if (from == ph) {
          Node* p = &objects_[to.index].node_;
          o.node_.parent_ = p;
          p->children_.push_back(&o.node_);
          break;
        }
    }
    for (Component* sc : src.components_) {
      if (sc->destroyed_) continue;
      PoolBase* p = sc->pool_;
      Component* c = p ? p->clone(*sc) : nullptr;
      if (!c) {
        log::error("cannot clone {} on \"{}\": the type cannot be copied", sc->typeName(),
                   src.path());
        // The component is left out of the copy and of componentMap, so references to it keep
        // naming the original.
        continue;
      }
      attach(*c, o);
      componentMap.emplace_back(sc->handle_, c->handle_);
      made.push_back(c);
    }
  }
  // references into the copied subtree now point into the copy
  Remap remap;
  remap.objects = &objectMap;
  remap.components = &componentMap;
  // Runs once all copies exist, because a reference may point to an object or component copied
  // later than its holder.
  for (Component* c : made) c->pool_->visitRefs(*c, remap);
  root->loading_ = !wake;
  refreshActivation(*root);
  return *root;
}

SceneObject& World::clone(SceneObject& original, Node* parent) {
  return cloneImpl(original, parent, true);
}

SceneObject& World::cloneLoading(SceneObject& original, Node* parent) {
  return cloneImpl(original, parent, false);
}

SceneObject& World::clone(SceneObject& original, vec3 position, quat rotation, Node* parent) {
  // place before waking, so onCreate and onEnable see the final placement
  bool wasActive = original.activeSelf_;
  SceneObject& o = [&]() -> SceneObject& {
    // The copy inherits this false and so stays asleep through clone(). The flag is written
    // directly, without setActive, so the original gets no callbacks.
    original.activeSelf_ = false;
    SceneObject& c = clone(original, parent);
    original.activeSelf_ = wasActive;
    return c;
  }();
  o.node_.setPosition(position);
  o.node_.setRotation(rotation);
  // Wakes the copy only if the original was switched on; otherwise it stays inactive in its new
  // place.
  if (wasActive) setActive(o, true);
  return o;
}

void World::destroyNow(SceneObject& root) {
  if (root.destroyed_) return;
  // Set before the refresh, since this flag is what makes wants() false and turns the subtree off.
  // It also makes a repeated destroyNow return at once.
  root.destroyed_ = true;
  refreshActivation(root);  // onDisable along the subtree
  std::vector<SceneObject*>& all = pushScratch();
  collect(root, all);
  for (SceneObject* o : all) {
    o->destroyed_ = true;
    for (Component* c : o->components_) {
      if (c->destroyed_) continue;
      // Only components that had onCreate get onDestroy. The links to the parent are still in
      // place here; they are cut after the loop.
      if (c->created_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
      destroyComponentNow(*c);
    }
    // Handles go stale now, but the object stays in memory until sweep, so bare pointers held
    // further up the call stack remain usable.
    ++tables_.objects[o->handle_.index].generation;
    graveObjects_.push_back(o);
    --liveObjects_;
  }
  popScratch();
  if (Node* p = root.node_.parent_) {
    auto& s = p->children_;
    s.erase(std::find(s.begin(), s.end(), &root.node_));
    root.node_.parent_ = nullptr;
  } else {
    auto it = std::find(roots_.begin(), roots_.end(), &root);
    if (it != roots_.end()) roots_.erase(it);
  }
}

// Leaves the component in its object's list: destroyNow(Component&) removes it beforehand, and for
// a whole object sweep clears the list.
void World::destroyComponentNow(Component& c) {
  c.destroyed_ = true;
  c.running_ = false;
  if (c.sequences_ > 0) stopOwnedWork(c);
  ++tables_.components[c.handle_.index].generation;
  graveComponents_.push_back(&c);
}

// Queues a handle, not a pointer, so an object queued twice or destroyed earlier in the frame
// resolves to nothing in finishFrame.
void World::destroy(SceneObject& o) { destroyAtEnd_.push_back(o.handle_); }

void World::stopOwnedWork(Component& c) {
  for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->onComponentStopped(c);
}

void World::destroyNow(Component& c) {
  if (c.destroyed_) return;
  // Set first, so updateRunning cannot switch the component back on and a nested destroyNow does
  // nothing while the callbacks run.
  c.destroyed_ = true;
  if (c.running_) {
    c.running_ = false;
    guarded(c, "onDisable", [&] { c.onDisable(); });
  }
  if (c.created_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
  auto& cs = c.object_->components_;
  cs.erase(std::find(cs.begin(), cs.end(), &c));
  destroyComponentNow(c);
}

void World::destroy(Component& c) { destroyComponentsAtEnd_.push_back(c.handle_); }

// The flag goes on the topmost object because unloadScene looks only at roots.
void World::makePersistent(SceneObject& o) { o.node_.root().object().persistent_ = true; }

SceneObject* World::findWithTag(std::string_view tag) {
  // Goes through slots, not the hierarchy. Freed slots are reused, so with several matches the
  // first need not be the oldest.
  for (SceneObject& o : objects_)
    if (o.activeInHierarchy_ && !o.destroyed_ && o.tag_ == tag) return &o;
  return nullptr;
}

void World::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) {
  for (SceneObject& o : objects_)
    if (o.activeInHierarchy_ && !o.destroyed_ && o.tag_ == tag) out.push_back(&o);
}

SceneObject* World::find(std::string_view nameOrPath) {
  if (nameOrPath.find('/') != std::string_view::npos)
    return walkPath(roots_, nameOrPath, PathScope::ActiveOnly);
  for (SceneObject& o : objects_)
    if (o.activeInHierarchy_ && !o.destroyed_ && o.name_ == nameOrPath) return &o;
  return nullptr;
}

SceneObject* World::walkPath(PathStart from, std::string_view path, PathScope scope) {
  auto found = [scope](Node* n) -> SceneObject* {
    if (!n || n->object().destroyed_) return nullptr;
    if (scope == PathScope::ActiveOnly && !n->object().activeInHierarchy_) return nullptr;
    return &n->object();
  };
  if (from.below) return found(from.below->node_.find(path));
  // "Stage/Player" splits at 5 into "Stage" and "Player". Without a slash the rest is empty and
  // the root itself is the answer; that case is tested because npos + 1 wraps to 0 and would give
  // the whole path again.
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  // roots may share a name: the walk goes on to the next one when a path ends nowhere
  for (SceneObject* r : *from.roots) {
    if (r->destroyed_ || r->name_ != head) continue;
    if (SceneObject* o = found(r->node_.find(rest))) return o;
  }
  return nullptr;
}

void World::walkObjects(void* context, void (*visit)(void*, SceneObject&)) {
  // the callback may walk again (or grow the stack): only indices are held across it
  const size_t base = walk_.size();
  // a callback that throws leaves the stack as this walk found it
  struct Trim {
    std::vector<SceneObject*>& stack;
    size_t base;
    ~Trim() { stack.resize(base); }
  } trim{walk_, base};
  // Pushed last to first, so the first root is popped first. The children below are pushed the
  // same way.
  for (size_t i = roots_.size(); i-- > 0;) walk_.push_back(roots_[i]);
  while (walk_.size() > base) {
    SceneObject* o = walk_.back();
    walk_.pop_back();
    // Tested when popped, not when pushed, because an earlier callback may have destroyed the
    // object meanwhile. Its whole subtree is skipped with it.
    if (o->destroyed_ || o->prototype_) continue;
    visit(context, *o);
    // Read after the visit, so children the callback added are walked too.
    auto& ch = o->node_.children_;
    for (size_t i = ch.size(); i-- > 0;) walk_.push_back(&ch[i]->object());
  }
}

System& World::attach(std::unique_ptr<System> owned, std::type_index type, int order) {
  System& s = *owned;
  s.world_ = this;
  s.order_ = order;
  systems_.emplace_back(type, std::move(owned));
  // after every system of the same place, so equal places keep the order they were made in
  auto at = std::upper_bound(ordered_.begin(), ordered_.end(), order,
                             [](int o, const System* x) { return o < x->order_; });
  ordered_.insert(at, &s);
  // Runs after the system is registered, so a lookup of the same type from inside onAttach finds
  // this one instead of making another.
  s.onAttach();
  return s;
}

void World::runPhase(Phase p) {
  for (size_t i = 0; i < ordered_.size(); ++i) {
    System* s = ordered_[i];
    s->onPhase(p);
    // a system made meanwhile may have shifted the list: go on after this one
    if (ordered_[i] != s)
      i = static_cast<size_t>(std::find(ordered_.begin(), ordered_.end(), s) - ordered_.begin());
  }
}

void World::runStarts() {
  static thread_local std::vector<Handle> due;
  due.clear();
  // Takes the queue as a whole. Components that begin running during these onStart calls are
  // queued for the next runStarts.
  due.swap(pendingStart_);
  for (Handle h : due) {
    Component* c = static_cast<Component*>(detail::resolve(tables_.components, h));
    // One that is not running now is dropped, not kept: updateRunning queues it again when it next
    // runs.
    if (!c || !c->running_ || c->started_) continue;
    c->started_ = true;
    if (c->pool_->callbacks() & kCbStart) c->pool_->runStart(*c);
  }
}

void World::runPhysicsCallbacks() {
  // The size is read on each turn, because a callback may create the first component of a type and
  // so add a pool. The frame and late frame loops do the same.
  for (size_t i = 0; i < physicsPools_.size(); ++i) physicsPools_[i]->runPhysicsStep();
}
void World::runFrameCallbacks() {
  for (size_t i = 0; i < framePools_.size(); ++i) framePools_[i]->runFrame();
}
void World::runLateFrameCallbacks() {
  for (size_t i = 0; i < latePools_.size(); ++i) latePools_[i]->runLateFrame();
}

void World::finishFrame() {
  // The growing size is read each turn, so components queued by onDisable or onDestroy go in this
  // same pass. Those queued later, while objects are destroyed, wait for the next frame.
  for (size_t i = 0; i < destroyComponentsAtEnd_.size(); ++i)
    if (auto* c = static_cast<Component*>(
            detail::resolve(tables_.components, destroyComponentsAtEnd_[i])))
      destroyNow(*c);
  destroyComponentsAtEnd_.clear();
  for (size_t i = 0; i < destroyAtEnd_.size(); ++i)
    if (auto* o = static_cast<SceneObject*>(detail::resolve(tables_.objects, destroyAtEnd_[i])))
      destroyNow(*o);
  destroyAtEnd_.clear();
  sweep();
  if (!endOfFrame_.empty()) {
    std::vector<std::function<void()>> work;
    // Swapped out first, so work that queues more work leaves it for the next frame instead of
    // extending this loop.
    work.swap(endOfFrame_);
    for (auto& f : work) f();
    // The work may have destroyed a whole scene; this frees it now rather than a frame later.
    sweep();
  }
}

void World::unloadScene() {
  for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->onSceneUnload();
  // A separate list is needed because destroyNow removes entries from roots_. A root that a
  // callback destroys first is still in memory, and destroyNow skips it.
  std::vector<SceneObject*> doomed;
  for (SceneObject* r : roots_)
    if (!r->persistent_) doomed.push_back(r);
  for (SceneObject* r : doomed) destroyNow(*r);
  for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->onSceneUnloaded();
}

void World::sweep() {
  for (Component* c : graveComponents_) {
    tables_.components[c->handle_.index].ptr = nullptr;
    // The index is read before release, after which the component must not be touched.
    freeComponents_.push_back(c->handle_.index);
    c->pool_->release(c);
  }
  graveComponents_.clear();
  for (SceneObject* o : graveObjects_) {
    o->components_.clear();
    // allocObject does not reset children_, so a slot must be emptied here before it returns to
    // the free list. clear() keeps the capacity for the next object.
    o->node_.children_.clear();
    o->node_.parent_ = nullptr;
    o->name_.clear();
    tables_.objects[o->handle_.index].ptr = nullptr;
    freeObjects_.push_back(o->handle_.index);
  }
  graveObjects_.clear();
}

}  // namespace engine
