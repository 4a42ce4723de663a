/// SceneObject: an entity of the scene graph with a name, a tag, a layer, an active flag, its
/// node and its components. Objects live in the World and are referred to by Ref<SceneObject>.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class Component;
class Behaviour;

class SceneObject {
 public:
  SceneObject() = default;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return *world_; }
  Node& node() { return node_; }
  const Node& node() const { return node_; }
  Handle handle() const { return handle_; }
  Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

  const std::string& name() const { return name_; }
  void setName(std::string_view n) { name_.assign(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string_view t) { tag_.assign(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  /// Runs only while it and every parent are active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  bool isPersistent() const { return persistent_; }
  /// A template's stored original: never active, never found, cloned at run time.
  bool isPrototype() const { return prototype_; }
  bool isDestroyed() const { return destroyed_; }
  /// The path of names from its root, "Stage/Player".
  std::string path() const;

  const std::vector<Component*>& components() const { return components_; }
  template <class T>
  T* getComponent() const;
  template <class T>
  void getComponents(std::vector<T*>& out) const;
  /// On this object or the nearest parent that has one (active or not).
  template <class T>
  T* getComponentInParent() const;
  /// On this object or its descendants, depth first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T& addComponent();
  Component& addComponent(const struct ComponentKind& kind);

  /// Calls f(Behaviour&) for each running behaviour of this object; faults are caught and logged.
  template <class F>
  void forEachBehaviour(F&& f);

 private:
  friend class World;
  World* world_ = nullptr;
  Handle handle_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool prototype_ = false;
  bool destroyed_ = false;
  bool loading_ = false;  // being built; activation waits until it is whole
  Node node_;
  std::vector<Component*> components_;
};

}  // namespace engine
