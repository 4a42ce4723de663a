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
///     d.field("startLives", &PlayerShip::startLives).call("InvulnerabilityOff", &PlayerShip::InvulnerabilityOff);
///   }
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
  Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Enum, Array, Record,
  ObjectRef, NodeRef, ComponentRef, Asset, Curve, Json
};

/// What a reference field's handle points into.
enum class RefSpace { Object, Component };

/// Visits every handle held by a value (for re-pointing references when a subtree is cloned).
struct RefVisitor {
  virtual ~RefVisitor() = default;
  virtual void visit(Handle& h, RefSpace space) = 0;
};

/// Type-erased operations on one C++ value type; built once per type by codecOf<V>().
struct ValueCodec {
  ValueKind kind;
  const char* expected;  // for errors: "an integer", "[x, y, z]", ...
  void (*read)(const Json& j, void* value, LoadContext& ctx);
  Json (*write)(const void* value, SaveContext& ctx);
  void (*visitRefs)(void* value, RefVisitor& v);  // nullptr when the type holds no references
  const ValueCodec* element = nullptr;             // arrays
  const TypeInfo* (*record)() = nullptr;           // records, and the target type of component refs
  const EnumDesc* (*enumDesc)() = nullptr;
};

template <class V>
struct Codec;  // specialised per value type in reflect/Codec.h
template <class V>
const ValueCodec& codecOf();

struct FieldInfo {
  std::string name;
  const ValueCodec* codec = nullptr;
  std::function<void*(void*)> address;  // member fields; empty for properties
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

/// Frame callbacks a component type overrides; the world runs a pool's loop only for these.
enum CallbackBits : uint32_t {
  kCbStart = 1, kCbFrame = 2, kCbLateFrame = 4, kCbPhysicsStep = 8
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  void* (*toBase)(void*) = nullptr;
  std::vector<FieldInfo> fields;  // this class's own, in declaration order
  std::vector<OpInfo> ops;
  bool isComponent = false;
  bool isAbstract = false;
  uint32_t callbacks = 0;
  int id = -1;  // index in the registry
  std::unique_ptr<PoolBase> (*makePool)() = nullptr;
  /// A component's own content check, run by the loader once its fields are read: a class
  /// that defines `std::string contentError() const` (empty when all is well) gets one, and a
  /// non-empty answer fails the load at that component.
  std::string (*contentError)(const Component&) = nullptr;

  bool isA(const TypeInfo& other) const;
  /// Every field, base classes first, with the object pointer adjusted to the declaring class.
  void forEachField(void* obj, const std::function<void(const FieldInfo&, void*)>& f) const;
  const FieldInfo* findField(std::string_view name, void* obj = nullptr, void** adjusted = nullptr) const;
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
void registerType() { (void)typeOf<T>(); }

template <class T>
class Describe;

}  // namespace engine

/// In the body of a component class: its name in scene files, its base, its description.
#define ENGINE_COMPONENT(NAME, BASE)                                          \
 public:                                                                      \
  using Base = BASE;                                                          \
  static constexpr const char* kTypeName = #NAME;                            \
  static void describe(::engine::Describe<NAME>& d);                          \
  const ::engine::TypeInfo& type() const override { return ::engine::typeOf<NAME>(); } \
                                                                              \
 private:

/// In the body of a plain record (a struct of fields used inside components).
#define ENGINE_RECORD(NAME)                          \
  using Base = void;                                 \
  static constexpr const char* kTypeName = #NAME;   \
  static void describe(::engine::Describe<NAME>& d);
