/// World: owns every scene object, the component pools and the services of the other rooms
/// (its systems), and runs one frame of the main loop:
///  1 input, 2 clocks, 3 onStart, 4 physics steps (onPhysicsStep, then the PhysicsStep phase),
///  5 onFrame, AfterFrame (delayed calls, sequences), 6 onLateFrame, 7 AfterLateFrame (tweens,
///  animation), 8 Visibility, 9 Render, 10 EndOfFrame, deferred destruction, scene changes.
/// The clock, the frame loop (engine/core/Frame.cpp) and the timed sequences are core's own;
/// delayed calls by name are the time room's Scheduler, which needs the reflected operations.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Pool.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"

#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class Clock;
class Scheduler;
class SequenceRunner;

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

  // the timed services, made on first use (the first frame makes the clock); the Scheduler is
  // the time room's
  Clock& clock() { return clock_ ? *clock_ : attachClock(); }
  Scheduler& scheduler() { return scheduler_ ? *scheduler_ : attachScheduler(); }
  SequenceRunner& sequences() { return sequences_ ? *sequences_ : attachSequences(); }

  // objects
  SceneObject& create(std::string_view name, Node* parent = nullptr);
  /// A copy of `original` (a live object or a template's prototype) and its subtree, with
  /// references inside the subtree re-pointed to the copy; it wakes (onCreate, onEnable) at once.
  SceneObject& clone(SceneObject& original, Node* parent = nullptr);
  SceneObject& clone(SceneObject& original, vec3 position, quat rotation, Node* parent = nullptr);
  /// The same copy, left asleep as a subtree being loaded: nothing in it wakes before wake(),
  /// so a loader can read fields that point into it first.
  SceneObject& cloneLoading(SceneObject& original, Node* parent = nullptr);
  /// Removes the object and its subtree at once: Refs read empty from here on.
  void destroyNow(SceneObject& o);
  /// Removes it at the end of this frame.
  void destroy(SceneObject& o);
  /// Removes it after `delay` seconds of game time (the Scheduler keeps it); at once if 0.
  void destroy(SceneObject& o, float delay);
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
  /// Allocates nothing once warm: the walk keeps one stack for every call (nested ones too) and
  /// takes the callable by reference, not in a std::function.
  template <class F>
  void forEachObject(F&& f) {
    walkObjects(&f,
                [](void* c, SceneObject& o) { (*static_cast<std::remove_reference_t<F>*>(c))(o); });
  }
  void walkObjects(void* context, void (*visit)(void*, SceneObject&));
  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t objectCount() const { return liveObjects_; }

  template <class T>
  T* findComponent();  // the first running one
  /// The pool of a component type, made on first use (nullptr for an abstract type).
  PoolBase* pool(const ComponentKind& kind);

  // activation and lifecycle (used by SceneObject, Component and the loaders)
  void setActive(SceneObject& o, bool active);
  void setEnabled(Component& c, bool enabled);
  Component& addComponent(SceneObject& o, const ComponentKind& kind);
  /// Marks a freshly built subtree as being loaded: it stays asleep until wake().
  void beginLoading(SceneObject& root);
  void wake(SceneObject& root);
  SceneObject& createPrototype(std::string_view name);
  void setPrototype(SceneObject& root);

  // services
  /// The world's T, attached on first use: its world() is set and onAttach() has run before
  /// this returns. It runs at its type's place (T::kOrder), whenever it was made.
  template <class T>
  T& system() {
    static_assert(std::is_base_of_v<System, T>, "a world service derives from System");
    static_assert(
        requires { int{T::kOrder}; },
        "a system names its place in the frame: static constexpr int kOrder");
    if (T* s = findSystem<T>()) return *s;
    return static_cast<T&>(attach(std::make_unique<T>(), std::type_index(typeid(T)), T::kOrder));
  }
  template <class T>
  T* findSystem() {
    for (auto& [type, s] : systems_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
    return nullptr;
  }
  /// Runs the phase through every system, by their order.
  void runPhase(Phase p);

  // the main loop
  /// One frame of `unscaledDt` seconds, in the order above.
  void step(float unscaledDt);
  /// Work to do at the end of this frame, after deferred destruction (scene changes).
  void atEndOfFrame(std::function<void()> f) { endOfFrame_.push_back(std::move(f)); }
  /// Destroys every object that is not persistent (nor a prototype); the clock then restarts
  /// the stage time.
  void unloadScene();
  /// Frees what destroyed objects and components held; the main loop does it at the frame's end.
  void sweep();

 private:
  friend class SceneObject;
  friend class Node;
  System& attach(std::unique_ptr<System> s, std::type_index type, int order);
  SceneObject& cloneImpl(SceneObject& original, Node* parent, bool wake);
  Clock& attachClock();
  Scheduler& attachScheduler();  // defined by the time room
  SequenceRunner& attachSequences();
  PoolBase* poolAt(size_t id) const { return id < pools_.size() ? pools_[id].get() : nullptr; }
  PoolBase* adoptPool(size_t id, std::unique_ptr<PoolBase> p);
  /// Gives a freshly made component its object, and wakes it if the object is awake.
  Component& adopt(Component& c, SceneObject& o);
  void attach(Component& c, SceneObject& o);
  SceneObject& allocObject();
  void collect(SceneObject& root, std::vector<SceneObject*>& out);
  std::vector<SceneObject*>& pushScratch();
  void popScratch() { --scratchDepth_; }
  void refreshActivation(SceneObject& o);
  void updateRunning(Component& c);
  void destroyComponentNow(Component& c);
  void runStarts();
  void runPhysicsCallbacks();
  void runFrameCallbacks();
  void runLateFrameCallbacks();
  /// Deferred destruction, freeing, then the work queued for the end of the frame.
  void finishFrame();
  void stopOwnedWork(Component& c);

  detail::HandleTables tables_;
  detail::HandleTables* previousTables_ = nullptr;
  World* previous_ = nullptr;
  std::deque<SceneObject> objects_;
  std::vector<uint32_t> freeObjects_;
  std::vector<uint32_t> freeComponents_;
  std::vector<SceneObject*> roots_;
  std::vector<SceneObject*> walk_;  // forEachObject's stack; a nested walk works above its caller's
  std::vector<std::unique_ptr<PoolBase>> pools_;  // by type id
  std::vector<PoolBase*> startPools_, framePools_, latePools_, physicsPools_;
  std::vector<Handle> pendingStart_;
  std::vector<SceneObject*> graveObjects_;
  std::vector<Component*> graveComponents_;
  std::vector<Handle> destroyAtEnd_;
  std::vector<Handle> destroyComponentsAtEnd_;
  std::vector<std::function<void()>> endOfFrame_;
  std::deque<std::vector<SceneObject*>> scratch_;  // one per nesting depth; stable addresses
  int scratchDepth_ = 0;
  std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;  // in order made
  std::vector<System*> ordered_;  // by their place in the frame
  size_t liveObjects_ = 0;
  Clock* clock_ = nullptr;
  Scheduler* scheduler_ = nullptr;
  SequenceRunner* sequences_ = nullptr;
};

template <class T>
T* World::findComponent() {
  // a pool holds one concrete type: one cast tells whether all of it is a T
  for (auto& p : pools_) {
    if (!p || p->size() == 0 || !dynamic_cast<T*>(p->live()[0])) continue;
    for (Component* c : p->live())
      if (c->isRunning()) return static_cast<T*>(c);
  }
  return nullptr;
}

// SceneObject's templates that need the world or Behaviour; the lookups are in Component.h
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

}  // namespace engine
