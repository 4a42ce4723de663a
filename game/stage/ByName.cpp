// Calls and writes by name through the type registry.
#include "game/stage/ByName.h"

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

namespace shmup {

// Works on plain names: each is looked up in the type registry at run time, and an unknown name
// comes back as nullptr or false, so the caller decides whether a missing piece matters.
engine::Component* findComponentOfType(const engine::SceneObject& o, std::string_view typeName) {
  const engine::TypeInfo* t = engine::types::find(typeName);
  if (!t) return nullptr;
  for (engine::Component* c : o.components())
    if (!c->isDestroyed() && c->type().isA(*t)) return c;
  return nullptr;
}

namespace {
bool callOn(engine::Component& c, std::string_view operation) {
  void* obj = &c;
  // findOp writes the address to call on back through &obj, so invoke takes obj and not &c.
  const engine::OpInfo* op = c.type().findOp(operation, obj, &obj);
  if (!op) return false;
  op->invoke(obj, nullptr, nullptr);
  return true;
}
}  // namespace

bool callByName(engine::Component& c, std::string_view operation) {
  if (callOn(c, operation)) return true;
  for (engine::Component* other : c.object().components())
    if (other != &c && !other->isDestroyed() && callOn(*other, operation)) return true;
  return false;
}

bool setBoolField(engine::Component& c, std::string_view field, bool value) {
  void* obj = &c;
  const engine::FieldInfo* f = c.type().findField(field, obj, &obj);
  // The kind check guards the cast below: writing a bool over a field of another type would
  // corrupt it.
  if (!f || !f->address || f->codec->kind != engine::ValueKind::Bool) return false;
  *static_cast<bool*>(f->address(obj)) = value;
  return true;
}

}  // namespace shmup
