/// Pool<T>: the storage of every component of one type, in pages of contiguous slots, with a
/// dense list of live components for the type-by-type frame loops. Slots are reused, so warm
/// cloning and destruction do not touch the heap; addresses stay put for a component's life.
#pragma once

#include "engine/core/Behaviour.h"

#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

/// Frame callbacks a component type overrides; the world runs a pool's loop only for these.
enum CallbackBits : uint32_t { kCbStart = 1, kCbFrame = 2, kCbLateFrame = 4, kCbPhysicsStep = 8 };

/// The frame callbacks T defines: one inherited unchanged from Behaviour has Behaviour's
/// member-pointer type.
template <class T>
constexpr uint32_t callbacksOf() {
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    uint32_t b = 0;
    if constexpr (!std::is_same_v<decltype(&T::onStart), decltype(&Behaviour::onStart)>)
      b |= kCbStart;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), decltype(&Behaviour::onFrame)>)
      b |= kCbFrame;
    if constexpr (!std::is_same_v<decltype(&T::onLateFrame), decltype(&Behaviour::onLateFrame)>)
      b |= kCbLateFrame;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Behaviour::onPhysicsStep)>)
      b |= kCbPhysicsStep;
    return b;
  } else {
    return 0;
  }
}

class PoolBase;

/// What the world knows of a component type: the name scene files give it, the index of its
/// pool, and how to make that pool (none for an abstract type). The reflection room's
/// TypeInfo is one, with the type's fields and operations besides.
struct ComponentKind {
  std::string name;
  int id = -1;  // index in the registry, and of the world's pool of the type
  std::unique_ptr<PoolBase> (*makePool)() = nullptr;
};

class PoolBase {
 public:
  /// Visits the references a component holds (its reflected fields); the reflection room
  /// provides it when it makes the pool, so that clones re-point references into the copy.
  using RefVisitFn = void (*)(Component& c, RefVisitor& v);

  PoolBase(const char* typeName, uint32_t callbacks) : typeName_(typeName), callbacks_(callbacks) {}
  virtual ~PoolBase() = default;
  virtual Component* create() = 0;
  /// A copy of src (its fields as they are now) in a new slot.
  virtual Component* clone(const Component& src) = 0;
  /// Destroys the component and frees its slot. Only the world calls this, at the frame's end.
  virtual void release(Component* c) = 0;
  virtual void runStart(Component& c) = 0;
  virtual void runFrame() = 0;
  virtual void runLateFrame() = 0;
  virtual void runPhysicsStep() = 0;
  size_t size() const { return live_.size(); }
  const std::vector<Component*>& live() const { return live_; }
  const char* typeName() const { return typeName_; }
  uint32_t callbacks() const { return callbacks_; }
  void setRefVisitor(RefVisitFn f) { visitRefs_ = f; }
  void visitRefs(Component& c, RefVisitor& v) const {
    if (visitRefs_) visitRefs_(c, v);
  }

 protected:
  void track(Component* c) {
    c->pool_ = this;
    c->poolIndex_ = static_cast<uint32_t>(live_.size());
    live_.push_back(c);
  }
  void untrack(Component* c) {
    uint32_t i = c->poolIndex_;
    live_[i] = live_.back();
    live_[i]->poolIndex_ = i;
    live_.pop_back();
  }
  static bool ticking(const Component& c) { return c.running_ && c.started_; }
  std::vector<Component*> live_;

 private:
  const char* typeName_;
  uint32_t callbacks_;
  RefVisitFn visitRefs_ = nullptr;
};

template <class T>
class Pool final : public PoolBase {
  static constexpr size_t kPage = 64;
  struct alignas(T) Slot {
    unsigned char bytes[sizeof(T)];
  };
  struct Page {
    Slot slots[kPage];
  };

 public:
  Pool() : PoolBase(T::kTypeName, callbacksOf<T>()) {}
  ~Pool() override {
    for (Component* c : live_) static_cast<T*>(c)->~T();
  }
  Component* create() override {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      T* t = new (slot()) T();
      track(t);
      return t;
    } else {
      return nullptr;
    }
  }
  Component* clone(const Component& src) override {
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
      T* t = new (slot()) T(static_cast<const T&>(src));
      track(t);
      return t;
    } else {
      return nullptr;
    }
  }
  void release(Component* c) override {
    untrack(c);
    T* t = static_cast<T*>(c);
    t->~T();
    free_.push_back(reinterpret_cast<Slot*>(t));
  }
  void runStart(Component& c) override {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      T& t = static_cast<T&>(c);
      guarded(t, "onStart", [&] { t.T::onStart(); });
    }
  }
  void runFrame() override {
    if constexpr (std::is_base_of_v<Behaviour, T>) loop<&T::onFrame>("onFrame");
  }
  void runLateFrame() override {
    if constexpr (std::is_base_of_v<Behaviour, T>) loop<&T::onLateFrame>("onLateFrame");
  }
  void runPhysicsStep() override {
    if constexpr (std::is_base_of_v<Behaviour, T>) loop<&T::onPhysicsStep>("onPhysicsStep");
  }

 private:
  template <auto Fn>
  void loop(const char* name) {
    {
      // components added by a callback wait for the next frame: iterate those present now
      const size_t n = live_.size();
      for (size_t i = 0; i < n; ++i) {
        T* t = static_cast<T*>(live_[i]);
        if (ticking(*t)) guarded(*t, name, [&] { (t->*Fn)(); });
      }
    }
  }
  void* slot() {
    if (free_.empty()) {
      pages_.push_back(std::make_unique<Page>());
      Page& p = *pages_.back();
      for (size_t i = kPage; i-- > 0;) free_.push_back(&p.slots[i]);
    }
    Slot* s = free_.back();
    free_.pop_back();
    return s;
  }
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<Slot*> free_;
};

}  // namespace engine
