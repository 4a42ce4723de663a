/// Component: a piece of behaviour or data on a scene object. Components of one type live
/// together in their type's pool; the world calls their lifecycle hooks as their object is
/// created, enabled, disabled and destroyed.
#pragma once

#include "engine/core/SceneObject.h"

#include <exception>

namespace engine {

// the reflection room describes every component type; core only names what it declares
struct TypeInfo;
template <class T>
class Describe;
template <class T>
const TypeInfo& typeOf();
class PoolBase;

class Component {
 public:
  Component() = default;
  /// Copies what a clone keeps (the enabled flag); the world sets up the rest.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  /// Its reflected description: ENGINE_COMPONENT (reflect/Type.h) gives every concrete type
  /// its own, so core needs no definition.
  virtual const TypeInfo& type() const = 0;
  static constexpr const char* kTypeName = "Component";
  using Base = void;
  static void describe(Describe<Component>& d);
  /// The name scene files give its type ("PlayerShip"), known without the reflection room.
  const char* typeName() const;

  SceneObject& object() const { return *object_; }
  Node& node() const { return object_->node(); }
  World& world() const { return object_->world(); }
  Handle handle() const { return handle_; }
  const std::string& name() const { return object_->name(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled and on an object active in the hierarchy.
  bool isRunning() const { return running_; }
  bool isDestroyed() const { return destroyed_; }

  template <class T>
  T* getComponent() const {
    return object_->getComponent<T>();
  }
  template <class T>
  T* getComponentInParent() const {
    return object_->getComponentInParent<T>();
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    return object_->getComponentInChildren<T>(includeInactive);
  }

 protected:
  /// Once, when its object is first active in the hierarchy (or at once if it already is).
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class World;
  friend class SequenceRunner;
  friend class PoolBase;
  template <class T>
  friend class Pool;
  SceneObject* object_ = nullptr;
  PoolBase* pool_ = nullptr;  // the pool of its concrete type, which made it
  Handle handle_;
  uint32_t poolIndex_ = 0;
  int sequences_ = 0;  // running timed sequences it owns
  bool enabled_ = true;
  bool running_ = false;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

/// Runs f, catching a missing reference or another fault of scene content: one error line
/// naming the component and its object, and the game goes on.
void reportFault(const Component& c, const char* callback, const char* what);
template <class F>
void guarded(const Component& c, const char* callback, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    reportFault(c, callback, e.what());
  }
}

// SceneObject's component lookups, here where Component is complete, so that every file that
// can name a component can also look one up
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

}  // namespace engine
