/// Reflection: one description per class (fields, operations callable by name, its base) that
/// feeds the scene loader, delayed calls, UI bindings, the state dump and the inspector.
///
///   class PlayerShip : public engine::Behaviour {
///     ENGINE_COMPONENT(PlayerShip, engine::Behaviour)
///    public:
///     int startLives = 3;
///     void InvulnerabilityOff();
///   };
///   void PlayerShip::describe(engine::Describe<PlayerShip>& d) {
///     d.field("startLives", &PlayerShip::startLives).call("InvulnerabilityOff",
///     &PlayerShip::InvulnerabilityOff);
///   }
#pragma once

#include "engine/core/Pool.h"

#include <nlohmann/json_fwd.hpp>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class PoolBase;
class LoadContext;
class SaveContext;
struct Handle;
struct TypeInfo;
struct EnumDesc;

using Json = nlohmann::json;

enum class ValueKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Enum,
  Array,
  Record,
  ObjectRef,
  NodeRef,
  ComponentRef,
  Asset,
  Curve,
  Json
};

/// Type-erased operations on one C++ value type; built once per type by codecOf<V>().
struct ValueCodec {
  ValueKind kind;
  const char* expected;  // for errors: "an integer", "[x, y, z]", ...
  void (*read)(const Json& j, void* value, LoadContext& ctx);
  Json (*write)(const void* value, SaveContext& ctx);
  void (*visitRefs)(void* value, RefVisitor& v);  // nullptr when the type holds no references
  const ValueCodec* element = nullptr;            // arrays
  const TypeInfo* (*record)() = nullptr;          // records, and the target type of component refs
  const EnumDesc* (*enumDesc)() = nullptr;
};

template <class V>
struct Codec;  // specialised per value type in reflect/Codec.h
template <class V>
const ValueCodec& codecOf();

struct FieldInfo {
  std::string name;
  const ValueCodec* codec = nullptr;
  std::function<void*(void*)> address;           // member fields; empty for properties
  std::function<Json(void*, SaveContext&)> get;  // properties (getter/setter pairs)
  std::function<void(void*, const Json&, LoadContext&)> set;

  Json read(void* obj, SaveContext& ctx) const;
  void write(void* obj, const Json& j, LoadContext& ctx) const;
};

struct OpInfo {
  std::string name;
  const ValueCodec* arg = nullptr;  // nullptr: takes no argument
  std::function<void(void* obj, const Json* arg, LoadContext* ctx)> invoke;
};

struct TypeInfo : ComponentKind {
  const TypeInfo* base = nullptr;
  void* (*toBase)(void*) = nullptr;
  std::vector<FieldInfo> fields;  // this class's own, in declaration order
  std::vector<OpInfo> ops;
  bool isComponent = false;
  bool isAbstract = false;
  uint32_t callbacks = 0;
  /// A component's own content check, run by the loader once its fields are read: a class
  /// that defines `std::string contentError() const` (empty when all is well) gets one, and a
  /// non-empty answer fails the load at that component.
  std::string (*contentError)(const Component&) = nullptr;

  bool isA(const TypeInfo& other) const;
  /// Every field, base classes first, with the object pointer adjusted to the declaring class.
  void forEachField(void* obj, const std::function<void(const FieldInfo&, void*)>& f) const;
  const FieldInfo* findField(std::string_view name, void* obj = nullptr,
                             void** adjusted = nullptr) const;
  /// The operation by name, searching this class first, then its bases.
  const OpInfo* findOp(std::string_view name, void* obj = nullptr, void** adjusted = nullptr) const;
};

/// Member names of an enumeration, found through ADL: define
///   inline engine::EnumDesc describeEnum(SceneStatus*) { return {{"WaitingStart", 0}, ...}; }
/// next to the enum.
struct EnumDesc {
  std::vector<std::pair<std::string, int>> members;
  EnumDesc() = default;
  EnumDesc(std::initializer_list<std::pair<std::string, int>> m) : members(m) {}
  const std::string* nameOf(int value) const;
  const int* valueOf(std::string_view name) const;
};

namespace types {
/// Registered types by name (components and records); nullptr if none.
const TypeInfo* find(std::string_view name);
/// Every registered type in registration order.
const std::vector<const TypeInfo*>& all();
TypeInfo& create(std::string_view name);  // used by typeOf<T>()
}  // namespace types

template <class T>
const TypeInfo& typeOf();

template <class T>
void registerType() {
  (void)typeOf<T>();
}

/// Visits the references held by the reflected fields of a component of type t.
void visitFieldRefs(const TypeInfo& t, void* obj, RefVisitor& v);

// Describe<T> and typeOf<T>() live here, beside the macros that use them, so that a component
// header needs no more than this file; the codecs its describe() body needs are in TypeOf.h.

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
    t.toBase = [](void* p) -> void* { return static_cast<typename T::Base*>(static_cast<T*>(p)); };
  }
  t.isComponent = std::is_base_of_v<Component, T>;
  // the two engine bases are never components of their own
  constexpr bool kBase = std::is_same_v<T, Component> || std::is_same_v<T, Behaviour>;
  t.isAbstract = kBase || std::is_abstract_v<T> || !std::is_default_constructible_v<T>;
  if constexpr (std::is_base_of_v<Component, T>) {
    if constexpr (!kBase && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t.makePool = []() -> std::unique_ptr<PoolBase> {
        auto p = std::make_unique<Pool<T>>();
        p->setRefVisitor([](Component& c, RefVisitor& v) {
          visitFieldRefs(typeOf<T>(), static_cast<T*>(&c), v);
        });
        return p;
      };
    t.callbacks = callbacksOf<T>();
  }
  if constexpr (std::is_base_of_v<Component, T> && requires(const T& c) {
                  { c.contentError() } -> std::convertible_to<std::string>;
                })
    t.contentError = [](const Component& c) -> std::string {
      return static_cast<const T&>(c).contentError();
    };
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

/// In the body of a component class: its name in scene files, its base, its description.
#define ENGINE_COMPONENT(NAME, BASE)                                                   \
 public:                                                                               \
  using Base = BASE;                                                                   \
  static constexpr const char* kTypeName = #NAME;                                      \
  static void describe(::engine::Describe<NAME>& d);                                   \
  const ::engine::TypeInfo& type() const override { return ::engine::typeOf<NAME>(); } \
                                                                                       \
 private:

/// In the body of a plain record (a struct of fields used inside components).
#define ENGINE_RECORD(NAME)                       \
  using Base = void;                              \
  static constexpr const char* kTypeName = #NAME; \
  static void describe(::engine::Describe<NAME>& d);
