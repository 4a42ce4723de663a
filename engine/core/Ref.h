/// Ref<T>: a generation-checked handle to a scene object, its node or one of its components.
/// It reads as empty once its target is destroyed; using an empty one raises MissingReference.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class SceneObject;
class Node;
class Component;

/// Raised by an empty Ref when used; the engine catches it around each callback.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Index and generation of a slot in a world's object or component table, and which world: a
/// handle kept past its world (a static, a test's leftover) reads as empty in the next one.
/// Generation 0 is never valid, so a default Handle is empty.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  uint32_t world = 0;
  bool operator==(const Handle&) const = default;
};

/// What a reference field's handle points into.
enum class RefSpace { Object, Component };

/// Visits every handle held by a value (for re-pointing references when a subtree is cloned).
struct RefVisitor {
  virtual ~RefVisitor() = default;
  virtual void visit(Handle& h, RefSpace space) = 0;
};

namespace detail {
struct Slot {
  void* ptr = nullptr;
  uint32_t generation = 1;
};
struct HandleTables {
  std::vector<Slot> objects;
  std::vector<Slot> components;
  uint32_t world = 0;  // unique per world made in this process
};
/// The current world's tables (set by World); Refs resolve through them.
extern HandleTables* g_tables;

inline void* resolve(const std::vector<Slot>& v, Handle h) {
  if (h.generation == 0 || !g_tables || h.world != g_tables->world || h.index >= v.size())
    return nullptr;
  const Slot& s = v[h.index];
  return s.generation == h.generation ? s.ptr : nullptr;
}
Node* nodeOf(SceneObject* o);
Handle handleOf(const SceneObject* o);
Handle handleOf(const Node* n);
Handle handleOf(const Component* c);
[[noreturn]] void throwMissing(const char* what);

template <class T>
constexpr bool kIsObjectRef = std::is_same_v<std::remove_const_t<T>, SceneObject> ||
                              std::is_same_v<std::remove_const_t<T>, Node>;
}  // namespace detail

template <class T>
class Ref {
 public:
  using element_type_ = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : h_(target ? detail::handleOf(target) : Handle{}) {}
  Ref(T& target) : Ref(&target) {}
  template <class U,
            class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& other) : h_(other.handle()) {}

  /// The target, or nullptr once it is gone.
  T* get() const {
    if constexpr (detail::kIsObjectRef<T>) {
      void* p = detail::resolve(detail::g_tables ? detail::g_tables->objects : noSlots(), h_);
      if constexpr (std::is_same_v<std::remove_const_t<T>, Node>)
        return p ? detail::nodeOf(static_cast<SceneObject*>(p)) : nullptr;
      else
        return static_cast<T*>(p);
    } else {
      void* p = detail::resolve(detail::g_tables ? detail::g_tables->components : noSlots(), h_);
      return p ? static_cast<T*>(static_cast<Component*>(p)) : nullptr;
    }
  }
  T* operator->() const {
    T* p = get();
    if (!p) detail::throwMissing(typeid(T).name());
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return h_ == o.h_; }
  bool operator==(const T* p) const { return get() == p; }
  bool empty() const { return get() == nullptr; }
  void reset() { h_ = {}; }

  Handle handle() const { return h_; }
  Handle& handleRef() { return h_; }
  static Ref fromHandle(Handle h) {
    Ref r;
    r.h_ = h;
    return r;
  }

 private:
  static const std::vector<detail::Slot>& noSlots() {
    static const std::vector<detail::Slot> e;
    return e;
  }
  Handle h_;
};

}  // namespace engine
