/// Codecs: how each kind of field value reads from and writes to the JSON of scene files and
/// the state dump, and which references it holds. Numbers, booleans, strings, enums (member
/// names or integers), [x, y, z] vectors, [r, g, b, a] colours, arrays, records as objects,
/// curves as [[t, v], ...], references as paths of names, assets by name.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/math/Curve.h"
#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// Raised for bad content; the message names the place and what was expected.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A name that may become a path below the content folder: '/'-separated parts, none empty,
/// "." or "..", no '\\', no control characters. Anything else could reach outside the folder.
inline bool isContentName(std::string_view name) {
  if (name.empty()) return false;
  size_t start = 0;
  // Running up to and including size() gives a trailing '/' its empty last part: "a/" splits into
  // "a" and "", and is refused. A leading '/' or a double one fails the same way.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    // The cast to unsigned char keeps UTF-8 bytes of 0x80 and above from counting as negative, and
    // so as control characters.
    for (char c : part)
      if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    start = end + 1;
  }
  return true;
}

/// The one rule for numbers read from content files: a JSON number that is finite and in the
/// range of the type it goes into (a larger one would become infinity or wrap). False, with
/// `out` untouched, for anything else; the caller names the place. finiteInt takes integers
/// only (no fraction, no exponent form).
bool finiteFloat(const Json& j, float& out);
bool finiteInt(const Json& j, int& out);
inline constexpr std::string_view kFiniteFloat = "a number from -3.4e38 to 3.4e38";

/// What a codec needs while reading: where it is (for errors) and how to resolve names.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Throws a ContentError: "<place>: expected <expected>, got <got>".
  [[noreturn]] virtual void fail(std::string_view expected, const Json& got) = 0;
  [[noreturn]] virtual void failMessage(std::string_view message) = 0;
  // Each push needs one pop, or later errors would name the wrong place; PointerScope takes care
  // of the pairing.
  virtual void push(std::string_view key) = 0;
  virtual void push(size_t index) = 0;
  virtual void pop() = 0;
  /// The object a path of names leads to in the file being read, else the template of that name.
  virtual SceneObject* resolveObject(std::string_view path) = 0;
};

/// What a codec needs while writing: how to name a reference.
class SaveContext {
 public:
  virtual ~SaveContext() = default;
  virtual Json objectName(const SceneObject* o) = 0;  // a path, a template name, or null
};

// Adds one step to the place for as long as it lives. The destructor also runs when fail throws,
// so the place is restored on that path too. It holds a reference, so the context must outlive it.
struct PointerScope {
  LoadContext& ctx;
  PointerScope(LoadContext& c, std::string_view key) : ctx(c) { c.push(key); }
  PointerScope(LoadContext& c, size_t index) : ctx(c) { c.push(index); }
  ~PointerScope() { ctx.pop(); }
};

/// A named asset of another room (a material, a clip, a sound). T provides
///   static T* findAsset(std::string_view name);
template <class T>
struct Asset {
  // The name is what gets saved; ptr is what the lookup found for it. The struct does not free the
  // asset, so copies simply share it.
  std::string name;
  T* ptr = nullptr;
  T* get() const { return ptr; }
  T* operator->() const { return ptr; }
  explicit operator bool() const { return ptr != nullptr; }
};

namespace detail {
// These traits match the exact template, so that Codec can choose a branch at compile time.
template <class V>
struct IsVector : std::false_type {};
template <class V, class A>
struct IsVector<std::vector<V, A>> : std::true_type {};
template <class V>
struct IsRef : std::false_type {};
template <class V>
struct IsRef<Ref<V>> : std::true_type {};
template <class V>
struct IsAsset : std::false_type {};
template <class V>
struct IsAsset<Asset<V>> : std::true_type {};
// The fallback: a type lacking kTypeName or Base is no record, and asking about it is not a
// compile error.
template <class V, class = void>
struct IsRecord : std::false_type {};
// A record is a reflected type whose Base is void and which is not a Component. Components are
// left out because fields hold them through Ref.
template <class V>
struct IsRecord<V, std::void_t<decltype(V::kTypeName), typename V::Base>>
    : std::bool_constant<std::is_same_v<typename V::Base, void> &&
                         !std::is_base_of_v<Component, V>> {};

// The null pointer only carries the type, so that overload lookup finds the describeEnum for E.
// The description is built on first use and shared afterwards, so the returned pointer stays
// valid.
template <class E>
const EnumDesc* enumDescOf() {
  static const EnumDesc d = describeEnum(static_cast<E*>(nullptr));
  return &d;
}

void readRecord(const TypeInfo& t, const Json& j, void* obj, LoadContext& ctx);
Json writeRecord(const TypeInfo& t, void* obj, SaveContext& ctx);
void visitRecordRefs(const TypeInfo& t, void* obj, RefVisitor& v);
bool recordHasRefs(const TypeInfo& t);
Json writeComponentRef(const Component* c, SaveContext& ctx);
float readFloat(const Json& j, LoadContext& ctx);
// Builds the text for range errors, such as "an integer from -128 to 127" for int8_t.
template <class V>
std::string intRange() {
  return "an integer from " + std::to_string(std::numeric_limits<V>::min()) + " to " +
         std::to_string(std::numeric_limits<V>::max());
}
// The caller must provide room for n floats at out.
void readVec(const Json& j, float* out, int n, LoadContext& ctx, const char* expected);
}  // namespace detail

// Handles one field type through untyped pointers, so that reflection can treat all fields alike.
// The pointer passed to read, write or visitRefs must point to a V.
template <class V>
struct Codec {
  // The bool test must precede the integer one, because bool is an integral type in C++. A type
  // that matches no branch stops the build at the assertion.
  static constexpr ValueKind kind() {
    if constexpr (std::is_same_v<V, bool>)
      return ValueKind::Bool;
    else if constexpr (std::is_enum_v<V>)
      return ValueKind::Enum;
    else if constexpr (std::is_integral_v<V>)
      return ValueKind::Int;
    else if constexpr (std::is_floating_point_v<V>)
      return ValueKind::Float;
    else if constexpr (std::is_same_v<V, std::string>)
      return ValueKind::String;
    else if constexpr (std::is_same_v<V, vec2>)
      return ValueKind::Vec2;
    else if constexpr (std::is_same_v<V, vec3>)
      return ValueKind::Vec3;
    else if constexpr (std::is_same_v<V, vec4>)
      return ValueKind::Vec4;
    else if constexpr (std::is_same_v<V, quat>)
      return ValueKind::Quat;
    else if constexpr (std::is_same_v<V, Curve>)
      return ValueKind::Curve;
    else if constexpr (std::is_same_v<V, Json>)
      return ValueKind::Json;
    else if constexpr (IsVectorV)
      return ValueKind::Array;
    else if constexpr (detail::IsAsset<V>::value)
      return ValueKind::Asset;
    else if constexpr (detail::IsRef<V>::value) {
      using T = typename V::element_type_;
      if constexpr (std::is_same_v<T, SceneObject>)
        return ValueKind::ObjectRef;
      else if constexpr (std::is_same_v<T, Node>)
        return ValueKind::NodeRef;
      else
        return ValueKind::ComponentRef;
    } else if constexpr (detail::IsRecord<V>::value)
      return ValueKind::Record;
    else
      static_assert(sizeof(V) == 0, "this field type has no codec");
  }
  static constexpr bool IsVectorV = detail::IsVector<V>::value;

  // The wording that error messages use for this kind of value. It is general: read gives narrower
  // texts where it knows more, such as the range of an integer.
  static const char* expected() {
    switch (kind()) {
      case ValueKind::Bool:
        return "true or false";
      case ValueKind::Int:
        return "an integer";
      case ValueKind::Float:
        return "a number";
      case ValueKind::String:
        return "a string";
      case ValueKind::Vec2:
        return "[x, y]";
      case ValueKind::Vec3:
        return "[x, y, z]";
      case ValueKind::Vec4:
        return "[r, g, b, a]";
      case ValueKind::Quat:
        return "Euler angles [x, y, z]";
      case ValueKind::Enum:
        return "a member name or its integer value";
      case ValueKind::Array:
        return "an array";
      case ValueKind::Record:
        return "an object";
      case ValueKind::ObjectRef:
      case ValueKind::NodeRef:
      case ValueKind::ComponentRef:
        return "a path of object names or null";
      case ValueKind::Asset:
        return "an asset name";
      case ValueKind::Curve:
        return "[[t, v], ...]";
      case ValueKind::Json:
        return "any value";
    }
    return "a value";
  }

  static void read(const Json& j, void* p, LoadContext& ctx);
  static Json write(const void* p, SaveContext& ctx);
  static void visitRefs(void* p, RefVisitor& v);
  // Tells at compile time whether a value may hold references. Arrays ask their element type, so
  // nested arrays of numbers answer false. Records answer true without looking, which costs a
  // visit at worst.
  static constexpr bool hasRefs() {
    if constexpr (detail::IsRef<V>::value)
      return true;
    else if constexpr (IsVectorV)
      return Codec<typename V::value_type>::hasRefs();
    else if constexpr (detail::IsRecord<V>::value)
      return true;  // decided per record at run time
    else
      return false;
  }
};

}  // namespace engine

namespace engine {

// Each branch checks the JSON and calls fail, which does not return, on a mismatch. Simple values
// are assigned after their checks, so a failure leaves them alone; arrays and curves are emptied
// first and may be left partly filled.
template <class V>
void Codec<V>::read(const Json& j, void* p, LoadContext& ctx) {
  V& v = *static_cast<V*>(p);
  if constexpr (std::is_same_v<V, bool>) {
    if (!j.is_boolean()) ctx.fail(expected(), j);
    v = j.get<bool>();
  } else if constexpr (std::is_enum_v<V>) {
    const EnumDesc* d = detail::enumDescOf<V>();
    if (j.is_string()) {
      // valueOf gives a null pointer for an unknown name, so a member whose value is 0 is still
      // told apart from a missing one.
      const int* value = d->valueOf(j.get_ref<const std::string&>());
      if (!value) ctx.fail(expected(), j);
      v = static_cast<V>(*value);
    } else if (j.is_number_integer()) {
      // only the values the enum names: anything else would reach a switch that has no case
      if (!j.is_number_unsigned() && j.get<int64_t>() < std::numeric_limits<int>::min())
        ctx.fail("a member name or the integer value of a member", j);
      // Clamping keeps a huge unsigned number from turning negative in the cast:
      // 18446744073709551615 becomes 9223372036854775807, which the next check refuses.
      int64_t raw = j.is_number_unsigned()
                        ? static_cast<int64_t>(std::min<uint64_t>(j.get<uint64_t>(), INT64_MAX))
                        : j.get<int64_t>();
      // The range is tested before the cast to int; otherwise 4294967297 could wrap to 1 and pass
      // as a named member.
      if (raw > std::numeric_limits<int>::max() || !d->nameOf(static_cast<int>(raw)))
        ctx.fail("a member name or the integer value of a member", j);
      v = static_cast<V>(raw);
    } else {
      ctx.fail(expected(), j);
    }
  } else if constexpr (std::is_integral_v<V>) {
    // compared as exact integers or in double with bounds that are themselves exact, so that
    // no value out of range is ever converted (that would be undefined)
    using L = std::numeric_limits<V>;
    // The JSON library also reports unsigned numbers as integers, so this test has to come first.
    // Values above the int64_t range are then compared without loss.
    if (j.is_number_unsigned()) {
      uint64_t u = j.get<uint64_t>();
      // For a uint8_t field, 255 passes and 300 fails with the range in the message.
      if (u > static_cast<uint64_t>(L::max())) ctx.fail(detail::intRange<V>(), j);
      v = static_cast<V>(u);
    } else if (j.is_number_integer()) {
      int64_t i = j.get<int64_t>();
      // Three cases: below a signed minimum, negative for an unsigned type, or above the maximum.
      // The last compares as uint64_t, which is exact because i is known to be positive there.
      if ((L::is_signed && i < static_cast<int64_t>(L::min())) || (!L::is_signed && i < 0) ||
          (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())))
        ctx.fail(detail::intRange<V>(), j);
      v = static_cast<V>(i);
    } else if (j.is_number_float()) {
      double d = j.get<double>();
      // Whole numbers in float form are welcome: 3.0 and 1e3 are read as 3 and 1000, while 3.5 is
      // refused. NaN and infinity fail here, before any conversion.
      if (!std::isfinite(d) || d != std::floor(d)) ctx.fail(expected(), j);
      // 2^63 and -2^63 are exact doubles; every integer type fits between them
      if (d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        ctx.fail(detail::intRange<V>(), j);
      // The bounds above make this conversion well defined; the field's own range is checked next,
      // on the exact integer.
      int64_t i = static_cast<int64_t>(d);
      if ((L::is_signed && i < static_cast<int64_t>(L::min())) || (!L::is_signed && i < 0) ||
          (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())))
        ctx.fail(detail::intRange<V>(), j);
      v = static_cast<V>(i);
    } else {
      ctx.fail(expected(), j);
    }
  } else if constexpr (std::is_floating_point_v<V>) {
    // The value passes through float, so a double field gets float range and precision as well.
    v = static_cast<V>(detail::readFloat(j, ctx));
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (!j.is_string()) ctx.fail(expected(), j);
    v = j.get<std::string>();
  } else if constexpr (std::is_same_v<V, vec2> || std::is_same_v<V, vec3> ||
                       std::is_same_v<V, vec4>) {
    // The components lie next to each other in memory, so the vector is filled as an array of 2, 3
    // or 4 floats.
    detail::readVec(j, &v[0], V::length(), ctx, expected());
  } else if constexpr (std::is_same_v<V, quat>) {
    vec3 e;
    detail::readVec(j, &e[0], 3, ctx, expected());
    // Rotations are written in files as three Euler angles; write turns them back with
    // quatToEuler.
    v = eulerToQuat(e);
  } else if constexpr (std::is_same_v<V, Curve>) {
    if (!j.is_array()) ctx.fail(expected(), j);
    v.keys.clear();
    for (size_t i = 0; i < j.size(); ++i) {
      // Names the key's index in any error raised inside this pass of the loop.
      PointerScope at(ctx, i);
      const Json& k = j[i];
      if (!k.is_array() || (k.size() != 2 && k.size() != 4))
        ctx.fail("[t, v] or [t, v, in, out]", k);
      // Both tangents stay 0 when the key gives just a time and a value.
      float f[4] = {0, 0, 0, 0};
      detail::readVec(k, f, static_cast<int>(k.size()), ctx, "[t, v] or [t, v, in, out]");
      // Equal times are allowed, which permits a sudden jump: times 0, 1, 1 are accepted, but 0.5
      // after 1 is not.
      if (!v.keys.empty() && f[0] < v.keys.back().time) ctx.fail("keys in time order", k);
      // The last member marks a two-number key as linear; write uses it to choose between the
      // short and the long form.
      v.keys.push_back({f[0], f[1], f[2], f[3], k.size() == 2});
    }
  } else if constexpr (std::is_same_v<V, Json>) {
    v = j;
  } else if constexpr (IsVectorV) {
    if (!j.is_array()) ctx.fail(expected(), j);
    v.clear();
    // Clearing before resizing makes each element start from its defaults instead of keeping old
    // contents. The size is final before elements are read, so their addresses hold during the
    // loop.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      PointerScope at(ctx, i);
      Codec<typename V::value_type>::read(j[i], &v[i], ctx);
    }
  } else if constexpr (detail::IsAsset<V>::value) {
    using T = std::remove_pointer_t<decltype(v.ptr)>;
    if (j.is_null()) {
      v = {};
      return;
    }
    if (!j.is_string()) ctx.fail(expected(), j);
    // Checked before the lookup, because findAsset may use the name as part of a path.
    if (!isContentName(j.get_ref<const std::string&>()))
      ctx.fail("an asset name inside the content folder (no \"..\", \".\" or leading '/')", j);
    // The name is stored before the lookup, so after an unknown asset is reported the field holds
    // the new name and a null pointer.
    v.name = j.get<std::string>();
    v.ptr = T::findAsset(v.name);
    if (!v.ptr) ctx.fail("the name of a known asset", j);
  } else if constexpr (detail::IsRef<V>::value) {
    using T = typename V::element_type_;
    // Null and an empty string both mean no reference and clear what was there.
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
      v.reset();
      return;
    }
    if (!j.is_string()) ctx.fail(expected(), j);
    // From here the found object is narrowed to what the field holds: the object itself, its node,
    // or one of its components.
    SceneObject* o = ctx.resolveObject(j.get_ref<const std::string&>());
    if (!o) ctx.fail("a path that names an object or template", j);
    if constexpr (std::is_same_v<T, SceneObject>) {
      v = Ref<T>(o);
    } else if constexpr (std::is_same_v<T, Node>) {
      v = Ref<T>(&o->node());
    } else {
      T* c = o->template getComponent<T>();
      // The object exists but lacks the component, so the message names the type it needs.
      if (!c) ctx.fail(std::string("an object with a ") + typeOf<T>().name + " component", j);
      v = Ref<T>(c);
    }
  } else if constexpr (detail::IsRecord<V>::value) {
    detail::readRecord(typeOf<V>(), j, &v, ctx);
  }
}

// Mirrors read branch by branch: a form changed in one has to be changed in the other, or saved
// files will not load again.
template <class V>
Json Codec<V>::write(const void* p, SaveContext& ctx) {
  const V& v = *static_cast<const V*>(p);
  if constexpr (std::is_enum_v<V>) {
    const std::string* n = detail::enumDescOf<V>()->nameOf(static_cast<int>(v));
    // A value that matches no member is written as its plain integer.
    return n ? Json(*n) : Json(static_cast<int>(v));
  } else if constexpr (std::is_same_v<V, bool> || std::is_integral_v<V> ||
                       std::is_same_v<V, std::string>) {
    return Json(v);
  } else if constexpr (std::is_floating_point_v<V>) {
    // Widening float to double is exact, so reading the number back gives the same float.
    return Json(static_cast<double>(v));
  } else if constexpr (std::is_same_v<V, vec2> || std::is_same_v<V, vec3> ||
                       std::is_same_v<V, vec4>) {
    Json a = Json::array();
    for (int i = 0; i < V::length(); ++i) a.push_back(static_cast<double>(v[i]));
    return a;
  } else if constexpr (std::is_same_v<V, quat>) {
    vec3 e = quatToEuler(v);
    return Json::array({e.x, e.y, e.z});
  } else if constexpr (std::is_same_v<V, Curve>) {
    Json a = Json::array();
    for (auto& k : v.keys) {
      // Linear keys drop their tangents and take the two-number form; the others keep all four
      // numbers, in the order read expects.
      if (k.linear)
        a.push_back({k.time, k.value});
      else
        a.push_back({k.time, k.value, k.inTangent, k.outTangent});
    }
    return a;
  } else if constexpr (std::is_same_v<V, Json>) {
    return v;
  } else if constexpr (IsVectorV) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(Codec<typename V::value_type>::write(&e, ctx));
    return a;
  } else if constexpr (detail::IsAsset<V>::value) {
    // The name is written rather than the pointer, and an unset asset becomes null, which read
    // accepts as empty.
    return v.name.empty() ? Json(nullptr) : Json(v.name);
  } else if constexpr (detail::IsRef<V>::value) {
    using T = typename V::element_type_;
    // An empty reference is passed on as a null pointer; for a node it is tested first, because
    // object() needs a real node.
    if constexpr (std::is_same_v<T, SceneObject>)
      return ctx.objectName(v.get());
    else if constexpr (std::is_same_v<T, Node>)
      return ctx.objectName(v ? &v.get()->object() : nullptr);
    else
      return detail::writeComponentRef(v.get(), ctx);
  } else if constexpr (detail::IsRecord<V>::value) {
    // writeRecord takes a non-const pointer, as it shares its untyped form with the reading side,
    // hence the cast.
    return detail::writeRecord(typeOf<V>(), const_cast<V*>(&v), ctx);
  }
}

// Walks down through arrays and records to the references inside and hands each one's handle to
// the visitor. Other types do nothing here.
template <class V>
void Codec<V>::visitRefs(void* p, RefVisitor& vis) {
  V& v = *static_cast<V*>(p);
  if constexpr (detail::IsRef<V>::value) {
    using T = typename V::element_type_;
    // The space goes along with the handle, since a handle alone does not say whether it refers to
    // an object or a component.
    vis.visit(v.handleRef(), detail::kIsObjectRef<T> ? RefSpace::Object : RefSpace::Component);
  } else if constexpr (IsVectorV) {
    // Decided at compile time, so an array of plain numbers is not walked at all.
    if constexpr (Codec<typename V::value_type>::hasRefs())
      for (auto& e : v) Codec<typename V::value_type>::visitRefs(&e, vis);
  } else if constexpr (detail::IsRecord<V>::value) {
    detail::visitRecordRefs(typeOf<V>(), &v, vis);
  }
}

// Gathers the typed functions of Codec<V> into one table without a type, which is how code that
// knows a field just by its description can read or write it.
template <class V>
const ValueCodec& codecOf() {
  // Built on first use, one per type, and kept until the program ends, so the returned reference
  // can be stored.
  static const ValueCodec c = [] {
    ValueCodec r{};
    r.kind = Codec<V>::kind();
    r.expected = Codec<V>::expected();
    r.read = &Codec<V>::read;
    r.write = &Codec<V>::write;
    // Null means the type cannot hold references, so callers must test it before calling. For
    // records it is set even if they turn out to hold none.
    r.visitRefs = Codec<V>::hasRefs() ? &Codec<V>::visitRefs : nullptr;
    // Points to the element's own table, so nested arrays form a chain: an array of arrays of
    // floats leads to an array of floats and then to float.
    if constexpr (Codec<V>::IsVectorV) r.element = &codecOf<typename V::value_type>();
    // Stored as a function, so typeOf is not called while this table is being built, but when
    // somebody asks for the type.
    if constexpr (detail::IsRecord<V>::value) r.record = [] { return &typeOf<V>(); };
    if constexpr (detail::IsRef<V>::value) {
      using T = typename V::element_type_;
      // For a component reference the same member gives the type of the component referred to;
      // object and node references leave it null.
      if constexpr (!detail::kIsObjectRef<T>) r.record = [] { return &typeOf<T>(); };
    }
    if constexpr (std::is_enum_v<V>) r.enumDesc = &detail::enumDescOf<V>;
    return r;
  }();
  return c;
}

}  // namespace engine
