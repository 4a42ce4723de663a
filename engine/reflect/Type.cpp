// The type registry, field and operation lookup along base classes, and record codecs.
#include "engine/reflect/Type.h"

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace engine {

namespace types {
namespace {
// Each TypeInfo is held by its own unique_ptr, so its address stays fixed while the vectors grow.
// The raw pointers in all and byName, and the references create() hands out, rely on that.
struct Registry {
  std::vector<std::unique_ptr<TypeInfo>> owned;
  std::vector<const TypeInfo*> all;
  // std::less<> lets find() look up a string_view without building a std::string.
  std::map<std::string, const TypeInfo*, std::less<>> byName;
};
Registry& registry() {
  // Built on first use, so a type can register during static initialisation of another source
  // file.
  static Registry r;
  return r;
}
}  // namespace

const TypeInfo* find(std::string_view name) {
  auto& m = registry().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& all() { return registry().all; }

TypeInfo& create(std::string_view name) {
  Registry& r = registry();
  if (r.byName.count(name)) {
    log::error("two classes describe themselves as \"{}\"; each type name must be unique",
               std::string(name));
    std::abort();
  }
  auto t = std::make_unique<TypeInfo>();
  t->name = std::string(name);
  // The id is the index in owned and in all: the first type gets 0. buildType() calls create()
  // before it asks for the base, so a derived class can have a lower id than its base.
  t->id = static_cast<int>(r.owned.size());
  TypeInfo* p = t.get();
  r.owned.push_back(std::move(t));
  r.all.push_back(p);
  r.byName.emplace(p->name, p);
  return *p;
}
}  // namespace types

bool TypeInfo::isA(const TypeInfo& other) const {
  // Compares addresses, which works because create() makes one TypeInfo per name. A type counts as
  // its own kind.
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

void TypeInfo::forEachField(void* obj,
                            const std::function<void(const FieldInfo&, void*)>& f) const {
  void* here = obj;
  // toBase may shift the pointer, so each level hands its fields the address of its own class
  // part.
  if (base) base->forEachField(toBase ? toBase(obj) : obj, f);
  for (const FieldInfo& field : fields) f(field, here);
}

const FieldInfo* TypeInfo::findField(std::string_view n, void* obj, void** adjusted) const {
  // The derived class is searched first, so its field hides a base field of the same name. obj
  // moves up in step with t; adjusted is written only on a match.
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const FieldInfo& field : t->fields) {
      if (field.name == n) {
        if (adjusted) *adjusted = obj;
        return &field;
      }
    }
    if (obj && t->toBase) obj = t->toBase(obj);
  }
  return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n, void* obj, void** adjusted) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const OpInfo& op : t->ops) {
      if (op.name == n) {
        if (adjusted) *adjusted = obj;
        return &op;
      }
    }
    if (obj && t->toBase) obj = t->toBase(obj);
  }
  return nullptr;
}

Json FieldInfo::read(void* obj, SaveContext& ctx) const {
  // Member fields go through the codec at their address; properties have no address and use their
  // getter.
  if (address) return codec->write(address(obj), ctx);
  return get(obj, ctx);
}

void FieldInfo::write(void* obj, const Json& j, LoadContext& ctx) const {
  if (address)
    codec->read(j, address(obj), ctx);
  else
    set(obj, j, ctx);
}

const std::string* EnumDesc::nameOf(int value) const {
  for (auto& [n, v] : members)
    if (v == value) return &n;
  return nullptr;
}

const int* EnumDesc::valueOf(std::string_view name) const {
  for (auto& [n, v] : members)
    if (n == name) return &v;
  return nullptr;
}

bool finiteFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Checked before the cast: 1e39 is finite as a double but too large for a float. On failure out
  // is left untouched.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(d);
  return true;
}

bool finiteInt(const Json& j, int& out) {
  // Unsigned values come first because is_number_integer() is true for them too, and
  // 18446744073709551615 read as int64_t would turn into -1 and pass. A number such as 3.0 is
  // stored as floating point and is refused.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
  } else if (j.is_number_integer()) {
    int64_t i = j.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
  } else {
    return false;
  }
  out = j.get<int>();
  return true;
}

namespace detail {

void readRecord(const TypeInfo& t, const Json& j, void* obj, LoadContext& ctx) {
  if (!j.is_object()) ctx.fail(std::string("an object (a ") + t.name + ")", j);
  // Walks the keys present in the JSON, so a field that is not mentioned keeps its current value.
  for (auto it = j.begin(); it != j.end(); ++it) {
    void* at = nullptr;
    const FieldInfo* f = t.findField(it.key(), obj, &at);
    PointerScope scope(ctx, it.key());
    // f is dereferenced next, so failMessage must not return.
    if (!f) ctx.failMessage(std::string("unknown field \"") + it.key() + "\" of " + t.name);
    f->write(at, it.value(), ctx);
  }
}

Json writeRecord(const TypeInfo& t, void* obj, SaveContext& ctx) {
  Json out = Json::object();
  // Base fields come first, so a derived field of the same name overwrites the base value,
  // matching the one findField picks.
  t.forEachField(obj, [&](const FieldInfo& f, void* at) { out[f.name] = f.read(at, ctx); });
  return out;
}

void visitRecordRefs(const TypeInfo& t, void* obj, RefVisitor& v) {
  t.forEachField(obj, [&](const FieldInfo& f, void* at) {
    // A property has no address to visit, so references behind a getter are skipped.
    if (f.codec->visitRefs && f.address) f.codec->visitRefs(f.address(at), v);
  });
}

bool recordHasRefs(const TypeInfo&) { return true; }

Json writeComponentRef(const Component* c, SaveContext& ctx) {
  return ctx.objectName(c ? &c->object() : nullptr);
}

float readFloat(const Json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.fail("a number", j);
  float f = 0;
  if (!finiteFloat(j, f)) ctx.fail(kFiniteFloat, j);
  return f;
}

void readVec(const Json& j, float* out, int n, LoadContext& ctx, const char* expected) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) ctx.fail(expected, j);
  for (int i = 0; i < n; ++i) {
    const Json& e = j[static_cast<size_t>(i)];
    // A wrong kind of element, as in [1, "a", 3], reports the whole array; an out-of-range one, as
    // in [1, 1e39, 3], reports element 1 alone. Elements before it are already written to out.
    if (!e.is_number()) ctx.fail(expected, j);
    if (!finiteFloat(e, out[i])) {
      PointerScope at(ctx, static_cast<size_t>(i));
      ctx.fail(kFiniteFloat, e);
    }
  }
}

}  // namespace detail

void visitFieldRefs(const TypeInfo& t, void* obj, RefVisitor& v) {
  detail::visitRecordRefs(t, obj, v);
}

}  // namespace engine
