/// World: owns every scene object, the component pools, the clocks, the scheduler, the
/// sequences and the services of the other rooms, and runs one frame of the main loop:
///  1 input, 2 clocks, 3 onStart, 4 physics steps (onPhysicsStep, then the PhysicsStep phase),
///  5 onFrame, delayed calls, sequences, 6 onLateFrame, 7 AfterLateFrame (tweens, animation),
///  8 Visibility, 9 Render, 10 end-of-frame sequences, deferred destruction, scene changes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"
#include "engine/time/SequenceRunner.h"

#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

enum class Phase { Input, PhysicsStep, AfterLateFrame, Visibility, Render, EndOfFrame };

/// A per-world service of another room (physics, rendering, tweens, audio, input...).
class System {
 public:
  virtual ~System() = default;
  virtual void onPhase(Phase /*phase*/) {}
  /// The loaded scene is about to be replaced.
  virtual void onSceneUnload() {}
};

/// Where a path of names starts: at one of a list of roots (the first name picks one), or
/// below one object (the first name picks a child of it; "." is the object itself).
struct PathStart {
  PathStart(const std::vector<SceneObject*>& roots) : roots(&roots) {}
  PathStart(SceneObject& below) : below(&below) {}
  const std::vector<SceneObject*>* roots = nullptr;
  SceneObject* below = nullptr;
};

/// Whether a path may name an inactive object; destroyed ones are never found.
enum class PathScope { ActiveOnly, IncludeInactive };

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world that Refs, Time and the services resolve through (the latest one made).
  static World& current();
  static bool exists();

  Clock& clock() { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  SequenceRunner& sequences() { return sequences_; }

  // objects
  SceneObject& create(std::string_view name, Node* parent = nullptr);
  /// A copy of `original` (a live object or a template's prototype) and its subtree, with
  /// references inside the subtree re-pointed to the copy; it wakes (onCreate, onEnable) at once.
  SceneObject& clone(SceneObject& original, Node* parent = nullptr);
  SceneObject& clone(SceneObject& original, vec3 position, quat rotation, Node* parent = nullptr);
  /// Removes the object and its subtree at once: Refs read empty from here on.
  void destroyNow(SceneObject& o);
  /// Removes it at the end of this frame, or after `delay` seconds of game time.
  void destroy(SceneObject& o, float delay = 0);
  void destroyNow(Component& c);
  void destroy(Component& c);
  /// Keeps the object (its root) across scene loads.
  void makePersistent(SceneObject& o);

  /// Active objects only; nullptr when none.
  SceneObject* findWithTag(std::string_view tag);
  void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out);
  /// A path ("Stage/Player") from the roots, else the first object of that name anywhere.
  SceneObject* find(std::string_view nameOrPath);
  /// The one walk along a path of names, for every caller that resolves one: each name after
  /// the first picks the first live child of that name ("." and empty names stay put).
  static SceneObject* walkPath(PathStart from, std::string_view path, PathScope scope);
  /// Every object that is not destroyed and not a prototype, roots in creation order, depth first.
  void forEachObject(const std::function<void(SceneObject&)>& f);
  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t objectCount() const { return liveObjects_; }

  template <class T>
  T* findComponent();  // the first running one
  PoolBase* pool(const TypeInfo& t);

  // activation and lifecycle (used by SceneObject, Component and the loaders)
  void setActive(SceneObject& o, bool active);
  void setEnabled(Component& c, bool enabled);
  Component& addComponent(SceneObject& o, const TypeInfo& t);
  /// Marks a freshly built subtree as being loaded: it stays asleep until wake().
  void beginLoading(SceneObject& root);
  void wake(SceneObject& root);
  SceneObject& createPrototype(std::string_view name);
  void setPrototype(SceneObject& root);

  // services
  template <class T>
  T& system() {
    for (auto& [type, s] : systems_)
      if (type == std::type_index(typeid(T))) return static_cast<T&>(*s);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  template <class T>
  T* findSystem() {
    for (auto& [type, s] : systems_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
    return nullptr;
  }
  void runPhase(Phase p);

  // the main loop
  /// One frame of `unscaledDt` seconds, in the order above.
  void step(float unscaledDt);
  /// Work to do at the end of this frame, after deferred destruction (scene changes).
  void atEndOfFrame(std::function<void()> f) { endOfFrame_.push_back(std::move(f)); }
  /// Destroys every object that is not persistent (nor a prototype); resets the stage clock.
  void unloadScene();
  /// Frees what destroyed objects and components held; the main loop does it at the frame's end.
  void sweep();


 private:
  friend class SceneObject;
  friend class Node;
  void attach(Component& c, SceneObject& o);
  SceneObject& allocObject();
  void collect(SceneObject& root, std::vector<SceneObject*>& out);
  std::vector<SceneObject*>& pushScratch();
  void popScratch() { --scratchDepth_; }
  void refreshActivation(SceneObject& o);
  void updateRunning(Component& c);
  void destroyComponentNow(Component& c);
  void runStarts();

  detail::HandleTables tables_;
  detail::HandleTables* previousTables_ = nullptr;
  World* previous_ = nullptr;
  std::deque<SceneObject> objects_;
  std::vector<uint32_t> freeObjects_;
  std::vector<uint32_t> freeComponents_;
  std::vector<SceneObject*> roots_;
  std::vector<std::unique_ptr<PoolBase>> pools_;  // by type id
  std::vector<PoolBase*> startPools_, framePools_, latePools_, physicsPools_;
  std::vector<Handle> pendingStart_;
  std::vector<SceneObject*> graveObjects_;
  std::vector<Component*> graveComponents_;
  std::vector<Handle> destroyAtEnd_;
  std::vector<Handle> destroyComponentsAtEnd_;
  struct Delayed {
    double due;
    Handle object;
  };
  std::vector<Delayed> delayedDestroy_;
  std::vector<std::function<void()>> endOfFrame_;
  std::deque<std::vector<SceneObject*>> scratch_;  // one per nesting depth; stable addresses
  int scratchDepth_ = 0;
  std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;
  size_t liveObjects_ = 0;
  Clock clock_;
  Scheduler scheduler_;
  SequenceRunner sequences_;
};

template <class T>
T* World::findComponent() {
  const TypeInfo& t = typeOf<T>();
  for (auto& p : pools_) {
    if (!p) continue;
    for (Component* c : p->live())
      if (c->isRunning() && c->type().isA(t)) return static_cast<T*>(c);
  }
  return nullptr;
}

// SceneObject's templates, here where Component is complete
template <class T>
T* SceneObject::getComponent() const {
  for (Component* c : components_)
    if (!c->isDestroyed())
      if (T* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}
template <class T>
void SceneObject::getComponents(std::vector<T*>& out) const {
  for (Component* c : components_)
    if (!c->isDestroyed())
      if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
}
template <class T>
T* SceneObject::getComponentInParent() const {
  for (const Node* n = &node_; n; n = n->parent())
    if (T* t = n->object().getComponent<T>()) return t;
  return nullptr;
}
template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !prototype_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Node* c : node_.children())
    if (T* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
template <class T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !prototype_) return;
  getComponents(out);
  for (Node* c : node_.children()) c->object().getComponentsInChildren<T>(out, includeInactive);
}
template <class T>
T& SceneObject::addComponent() {
  return static_cast<T&>(world_->addComponent(*this, typeOf<T>()));
}
template <class F>
void SceneObject::forEachBehaviour(F&& f) {
  // a callback may add components; index rather than iterate
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c->isRunning()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c)) guarded(*b, "event", [&] { f(*b); });
  }
}

/// The current world's clock, for code that reads time the way games usually do.
namespace Time {
inline float deltaTime() { return World::current().clock().deltaTime(); }
inline float unscaledDeltaTime() { return World::current().clock().unscaledDeltaTime(); }
inline double time() { return World::current().clock().time(); }
inline double stageTime() { return World::current().clock().stageTime(); }
inline double unscaledTime() { return World::current().clock().unscaledTime(); }
inline float timeScale() { return World::current().clock().timeScale(); }
inline void setTimeScale(float s) { World::current().clock().setTimeScale(s); }
inline int64_t frameCount() { return World::current().clock().frameCount(); }
}  // namespace Time

}  // namespace engine
