/// typeOf<T>() and Describe<T>: building a class's description once, on first use, from its
/// static describe(). Components also get their pool and the set of frame callbacks they define.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Pool.h"
#include "engine/reflect/Codec.h"

#include <concepts>
#include <type_traits>

namespace engine {

template <class T>
class Describe {
 public:
  explicit Describe(TypeInfo& t) : t_(t) {}

  /// A field as scene files name it, backed by a member of T (or of one of its bases).
  template <class M, class C>
  Describe& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the described class");
    FieldInfo f;
    f.name = std::move(name);
    f.codec = &codecOf<M>();
    f.address = [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); };
    t_.fields.push_back(std::move(f));
    return *this;
  }

  /// A field read and written through a getter and a setter (which may clamp).
  template <class G, class S>
  Describe& property(std::string name, G getter, S setter) {
    using V = std::decay_t<std::invoke_result_t<G, T&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.codec = &codecOf<V>();
    f.get = [getter](void* o, SaveContext& ctx) {
      V v = std::invoke(getter, *static_cast<T*>(o));
      return Codec<V>::write(&v, ctx);
    };
    f.set = [setter](void* o, const Json& j, LoadContext& ctx) {
      V v{};
      Codec<V>::read(j, &v, ctx);
      std::invoke(setter, *static_cast<T*>(o), v);
    };
    t_.fields.push_back(std::move(f));
    return *this;
  }

  /// An operation callable by name, with no argument or one.
  template <class R, class C>
  Describe& call(std::string name, R (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the described class");
    OpInfo op;
    op.name = std::move(name);
    op.invoke = [fn](void* o, const Json*, LoadContext*) { (static_cast<T*>(o)->*fn)(); };
    t_.ops.push_back(std::move(op));
    return *this;
  }
  template <class R, class C, class A>
  Describe& call(std::string name, R (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the described class");
    using V = std::decay_t<A>;
    OpInfo op;
    op.name = std::move(name);
    op.arg = &codecOf<V>();
    op.invoke = [fn](void* o, const Json* arg, LoadContext* ctx) {
      V v{};
      if (arg && ctx) Codec<V>::read(*arg, &v, *ctx);
      (static_cast<T*>(o)->*fn)(v);
    };
    t_.ops.push_back(std::move(op));
    return *this;
  }

 private:
  TypeInfo& t_;
};

namespace detail {
template <class T>
TypeInfo* buildType() {
  TypeInfo& t = types::create(T::kTypeName);
  if constexpr (!std::is_same_v<typename T::Base, void>) {
    static_assert(std::is_base_of_v<typename T::Base, T>, "Base must be the class's base");
    t.base = &typeOf<typename T::Base>();
    t.toBase = [](void* p) -> void* {
      return static_cast<typename T::Base*>(static_cast<T*>(p));
    };
  }
  t.isComponent = std::is_base_of_v<Component, T>;
  // the two engine bases are never components of their own
  constexpr bool kBase = std::is_same_v<T, Component> || std::is_same_v<T, Behaviour>;
  t.isAbstract = kBase || std::is_abstract_v<T> || !std::is_default_constructible_v<T>;
  if constexpr (std::is_base_of_v<Component, T>) {
    if constexpr (!kBase && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t.makePool = []() -> std::unique_ptr<PoolBase> { return std::make_unique<Pool<T>>(); };
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      // a callback inherited unchanged from Behaviour has Behaviour's member-pointer type
      if constexpr (!std::is_same_v<decltype(&T::onStart), decltype(&Behaviour::onStart)>)
        t.callbacks |= kCbStart;
      if constexpr (!std::is_same_v<decltype(&T::onFrame), decltype(&Behaviour::onFrame)>)
        t.callbacks |= kCbFrame;
      if constexpr (!std::is_same_v<decltype(&T::onLateFrame), decltype(&Behaviour::onLateFrame)>)
        t.callbacks |= kCbLateFrame;
      if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Behaviour::onPhysicsStep)>)
        t.callbacks |= kCbPhysicsStep;
    }
  }
  if constexpr (std::is_base_of_v<Component, T> && requires(const T& c) { { c.contentError() } -> std::convertible_to<std::string>; })
    t.contentError = [](const Component& c) -> std::string { return static_cast<const T&>(c).contentError(); };
  Describe<T> d(t);
  T::describe(d);
  return &t;
}
}  // namespace detail

template <class T>
const TypeInfo& typeOf() {
  static const TypeInfo* t = detail::buildType<T>();
  return *t;
}

}  // namespace engine
