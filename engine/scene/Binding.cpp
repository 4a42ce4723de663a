// Bindings by name: a path, a component type, an operation and maybe an argument.
#include "engine/scene/Binding.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
// Turns text such as "UI/Play:Button.press" into a call on a component. resolveBinding splits the
// text, finds the object, component and operation, and stores the target with the operation's
// name; Binding::invoke looks that name up again and runs it. Unknown names are reported while
// resolving, but the argument's JSON is handed over only at the call, where ArgContext turns a
// mismatch into a ContentError that invoke logs.
class ArgContext final : public LoadContext {
 public:
  ArgContext(World& w, std::string where) : world_(w), where_(std::move(where)) {}
  [[noreturn]] void fail(std::string_view expected, const Json& got) override {
    failMessage("expected " + std::string(expected) + ", got " + got.dump());
  }
  [[noreturn]] void failMessage(std::string_view message) override {
    throw ContentError(where_ + ": " + std::string(message));
  }
  void push(std::string_view) override {}
  void push(size_t) override {}
  void pop() override {}
  SceneObject* resolveObject(std::string_view path) override { return findByPath(world_, path); }

 private:
  World& world_;
  std::string where_;
};
}  // namespace

// Splits at the first slash: for "UI/Menu/Play" the root must be named "UI", and its node is
// searched for "Menu/Play". When a root of that name lacks the rest of the path, the loop goes on
// to the next one, so roots may share a name.
SceneObject* findByPath(World& world, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (SceneObject* r : world.roots()) {
    if (r->name() != head || r->isDestroyed()) continue;
    if (slash == std::string_view::npos) return r;
    if (Node* n = r->node().find(path.substr(slash + 1))) return &n->object();
  }
  return nullptr;
}

std::optional<Binding> resolveBinding(World& world, std::string_view objectPath,
                                      std::string_view componentDotMethod,
                                      std::optional<Json> argument, std::string* error) {
  std::string text = std::string(objectPath) + ":" + std::string(componentDotMethod);
  auto failed = [&](std::string why) -> std::optional<Binding> {
    if (error) *error = "\"" + text + "\": " + why;
    return std::nullopt;
  };
  size_t dot = componentDotMethod.find('.');
  // Both halves must be non-empty, so ".press" and "Button." fail. Only the first dot splits;
  // later ones stay in the method name.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == componentDotMethod.size())
    return failed("expected Component.Method after the path");
  std::string_view typeName = componentDotMethod.substr(0, dot);
  std::string_view method = componentDotMethod.substr(dot + 1);
  SceneObject* o = findByPath(world, objectPath);
  if (!o) return failed("no object at path \"" + std::string(objectPath) + "\"");
  const TypeInfo* t = types::find(typeName);
  if (!t || !t->isComponent) return failed("unknown component type \"" + std::string(typeName) + "\"");
  Component* target = nullptr;
  // The first live component of the named type, or of one derived from it, is taken. The operation
  // is then sought on its actual type, so a derived type's own operations can be named through the
  // base; later matches are not tried if it has none.
  for (Component* c : o->components())
    if (!c->isDestroyed() && c->type().isA(*t)) {
      target = c;
      break;
    }
  if (!target) return failed("the object has no " + std::string(typeName) + " component");
  const OpInfo* op = target->type().findOp(method);
  if (!op) return failed(std::string(typeName) + " has no operation \"" + std::string(method) + "\"");
  // The opposite case passes: an operation with a parameter may be bound without an argument, and
  // invoke then uses the default.
  if (!op->arg && argument) return failed(std::string(method) + " takes no argument");
  Binding b;
  b.target = Ref<Component>(target);
  b.operation = std::string(method);
  b.argument = std::move(argument);
  b.text = text;
  return b;
}

std::optional<Binding> resolveBinding(World& world, std::string_view text, std::optional<Json> argument,
                                      std::string* error) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    if (error) *error = "\"" + std::string(text) + "\": expected \"path:Component.Method\"";
    return std::nullopt;
  }
  return resolveBinding(world, text.substr(0, colon), text.substr(colon + 1), std::move(argument), error);
}

bool Binding::invoke() const {
  Component* c = target.get();
  if (!c) {
    log::error("{}: its object is gone", text);
    return false;
  }
  void* obj = c;
  // The lookup can change obj, so the operation has to be invoked on obj and not on c.
  const OpInfo* op = c->type().findOp(operation, obj, &obj);
  if (!op) return false;
  bool ok = true;
  // ContentError is caught inside the guarded call, so a wrong argument ends as one logged line
  // and a false result and never reaches guarded.
  guarded(*c, op->name.c_str(), [&] {
    try {
      ArgContext ctx(c->world(), text);
      Json none;
      const Json* arg = argument ? &*argument : (op->arg ? &none : nullptr);
      if (op->arg && !argument) {
        // no argument given: the parameter's default value
        op->invoke(obj, nullptr, nullptr);
      } else {
        op->invoke(obj, arg, &ctx);
      }
    } catch (const ContentError& e) {
      log::error("{}", e.what());
      ok = false;
    }
  });
  return ok;
}

}  // namespace engine
