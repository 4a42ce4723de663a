/*
 * Connects UI events to component operations named by text. On load, readBindings passes each JSON
 * entry to readOne, which resolves the object, component and operation and refuses an argument
 * that cannot fit, so mistakes surface with the scene and not at the first click. Later runBinding
 * hands the stored names to invokeOperation, which looks the component and operation up again and
 * runs the call with the binding's own argument or else the event's value. writeBindings turns the
 * list back into JSON. Loading and invoking share findComponent and argumentFits, so both apply
 * the same rules.
 */
#include "engine/ui/UIEvent.h"

#include "engine/core/Log.h"
#include "engine/reflect/Type.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace engine::ui {

namespace {

// Returns the first component that is of the type or derives from it, so a binding that names
// Selectable can reach a Slider. Destroyed components still in the list are passed over.
Component* findComponent(SceneObject& o, const TypeInfo& t) {
  for (Component* c : o.components())
    if (!c->isDestroyed() && c->type().isA(t)) return c;
  return nullptr;
}

/// Whether a JSON argument fits an operation's parameter; references are resolved by the loader
/// when the call runs, so only their shape is checked here.
bool argumentFits(const ValueCodec& codec, const Json& j) {
  switch (codec.kind) {
    case ValueKind::Bool:
      return j.is_boolean();
    case ValueKind::Int:
      // A float with no fractional part counts as an integer: 3.0 fits, 3.5 does not.
      return j.is_number_integer() ||
             (j.is_number_float() && j.get<double>() == std::floor(j.get<double>()));
    case ValueKind::Float:
      return j.is_number();
    case ValueKind::String:
      return j.is_string();
    case ValueKind::Enum:
      if (j.is_number_integer()) return true;
      return j.is_string() && codec.enumDesc &&
             codec.enumDesc()->valueOf(j.get_ref<const std::string&>());
    case ValueKind::Vec2:
      return j.is_array() && j.size() == 2;
    case ValueKind::Vec3:
    case ValueKind::Quat:
      return j.is_array() && j.size() == 3;
    case ValueKind::Vec4:
      return j.is_array() && j.size() == 4;
    case ValueKind::ObjectRef:
    case ValueKind::NodeRef:
    case ValueKind::ComponentRef:
    case ValueKind::Asset:
      return j.is_string() || j.is_null();
    default:
      return true;
  }
}

/// Whether the value an event carries can be handed to a parameter of this kind.
bool valueFits(const char* valueKind, ValueKind param) {
  // The kind must not be null here; readOne tests that before it calls.
  std::string_view v(valueKind);
  if (v == "bool") return param == ValueKind::Bool;
  // An int may widen to a float or pick an enum member, but a float is not narrowed to an int.
  if (v == "int")
    return param == ValueKind::Int || param == ValueKind::Float || param == ValueKind::Enum;
  if (v == "float") return param == ValueKind::Float;
  if (v == "string") return param == ValueKind::String;
  return false;
}

// The views point into the string that was split, so that string must outlive the Target.
struct Target {
  std::string_view path, component, method;
};

bool splitTarget(std::string_view s, Target& t) {
  // The last colon splits, so the path itself may contain colons: "menu:left:Part.run" gives the
  // path "menu:left", the component "Part" and the method "run". An empty piece or a second dot in
  // the call is refused.
  size_t colon = s.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  t.path = s.substr(0, colon);
  std::string_view call = s.substr(colon + 1);
  size_t dot = call.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == call.size()) return false;
  t.component = call.substr(0, dot);
  t.method = call.substr(dot + 1);
  return t.method.find('.') == std::string_view::npos;
}

void readOne(const Json& j, std::vector<EventBinding>& out, LoadContext& ctx,
             const char* valueKind) {
  const Json* call = &j;
  const Json* argument = nullptr;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "call" && it.key() != "argument") {
        PointerScope at(ctx, it.key());
        ctx.failMessage("unknown key \"" + it.key() +
                        "\" of a binding (expected \"call\" and \"argument\")");
      }
    if (!j.contains("call"))
      ctx.fail("a binding {\"call\": \"path:Component.Method\", \"argument\": ...}", j);
    call = &j["call"];
    if (j.contains("argument")) argument = &j["argument"];
  }
  Target t;
  if (!call->is_string() || !splitTarget(call->get_ref<const std::string&>(), t))
    ctx.fail("a binding \"path:Component.Method\"", *call);
  const std::string& text = call->get_ref<const std::string&>();
  // The steps below use each pointer right after its check without testing it again, so they rely
  // on failMessage not returning.
  auto bad = [&](const std::string& why) { ctx.failMessage("binding \"" + text + "\": " + why); };

  SceneObject* o = ctx.resolveObject(t.path);
  if (!o) bad("no object at the path \"" + std::string(t.path) + "\"");
  const TypeInfo* type = types::find(t.component);
  if (!type || !type->isComponent) bad("no component type \"" + std::string(t.component) + "\"");
  Component* c = findComponent(*o, *type);
  if (!c)
    bad("the object \"" + std::string(t.path) + "\" has no " + std::string(t.component) +
        " component");
  // The operation is sought on the component's actual type, so one that a derived class adds is
  // found even when the binding names the base.
  const OpInfo* op = c->type().findOp(t.method);
  if (!op) bad(std::string(t.component) + " has no operation \"" + std::string(t.method) + "\"");
  if (argument && !op->arg)
    bad(std::string(t.component) + "." + std::string(t.method) + " takes no argument");
  if (argument && !argumentFits(*op->arg, *argument)) {
    PointerScope at(ctx, "argument");
    ctx.fail(op->arg->expected, *argument);
  }
  // With no argument of its own, the binding depends on the value the event carries. An event
  // without a value, or with one of the wrong kind, could not supply the parameter, so the binding
  // is refused at load.
  if (!argument && op->arg && (!valueKind || !valueFits(valueKind, op->arg->kind)))
    bad(std::string(t.component) + "." + std::string(t.method) + " takes an argument (" +
        op->arg->expected + "): give it one with {\"call\": ..., \"argument\": ...}");

  EventBinding b;
  b.target = Ref<SceneObject>(o);
  b.component = std::string(t.component);
  b.method = std::string(t.method);
  if (argument) {
    b.argument = *argument;
    b.hasArgument = true;
  }
  out.push_back(std::move(b));
}

}  // namespace

void invokeOperation(SceneObject& target, std::string_view component, std::string_view method,
                     const Json* argument) {
  std::string where = target.path() + ":" + std::string(component) + "." + std::string(method);
  const TypeInfo* type = types::find(component);
  if (!type || !type->isComponent)
    throw ContentError(where + ": no component type \"" + std::string(component) + "\"");
  Component* c = findComponent(target, *type);
  if (!c)
    throw ContentError(where + ": the object has no " + std::string(component) + " component");
  void* obj = c;
  // The lookup also receives the address of obj and may change it, so invoke below is given obj
  // and not c.
  const OpInfo* op = c->type().findOp(method, obj, &obj);
  if (!op)
    throw ContentError(where + ": " + std::string(component) + " has no operation \"" +
                       std::string(method) + "\"");
  // This check must come before the next one, which dereferences the argument.
  if (op->arg && !argument)
    throw ContentError(where + ": expected an argument (" + op->arg->expected + ")");
  if (op->arg && !argumentFits(*op->arg, *argument))
    throw ContentError(where + ": expected " + op->arg->expected + ", got " + argument->dump());
  WorldContext ctx(target.world(), where);
  // An operation without a parameter gets null even when the event carries a value, so a toggle's
  // bool event can run one that takes nothing.
  op->invoke(obj, op->arg ? argument : nullptr, &ctx);
}

void invokeOperation(SceneObject& target, std::string_view componentDotMethod,
                     const Json* argument) {
  size_t dot = componentDotMethod.find('.');
  if (dot == std::string_view::npos)
    throw ContentError(target.path() + ": expected Component.Method, got \"" +
                       std::string(componentDotMethod) + "\"");
  invokeOperation(target, componentDotMethod.substr(0, dot), componentDotMethod.substr(dot + 1),
                  argument);
}

namespace detail {

void readBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& ctx,
                  const char* valueKind) {
  // Clearing first makes a repeated read replace the old bindings; null then leaves the list
  // empty. A single binding may stand without an array around it.
  out.clear();
  if (j.is_null()) return;
  if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) {
      PointerScope at(ctx, i);
      readOne(j[i], out, ctx, valueKind);
    }
    return;
  }
  readOne(j, out, ctx, valueKind);
}

Json writeBindings(const std::vector<EventBinding>& bindings, SaveContext& ctx) {
  Json a = Json::array();
  for (const EventBinding& b : bindings) {
    // A target that has no name to write becomes "<missing>", which keeps the component and method
    // readable in the output.
    Json path = ctx.objectName(b.target.get());
    std::string call = (path.is_string() ? path.get<std::string>() : std::string("<missing>")) +
                       ":" + b.component + "." + b.method;
    // Only a binding with its own argument needs the object form; the rest are plain strings, and
    // readOne accepts both.
    if (b.hasArgument)
      a.push_back({{"call", call}, {"argument", b.argument}});
    else
      a.push_back(call);
  }
  return a;
}

void runBinding(const EventBinding& b, const Json* value) {
  // The object was found at load but may have been destroyed since, so the reference is tested on
  // each run.
  SceneObject* o = b.target.get();
  if (!o) {
    log::error("UI binding {}.{}: its object is gone", b.component, b.method);
    return;
  }
  try {
    // The binding's own argument takes precedence over the event's value. Failures are logged here
    // and do not travel up into the code that raised the event.
    invokeOperation(*o, b.component, b.method, b.hasArgument ? &b.argument : value);
  } catch (const std::exception& e) {
    log::error("UI binding {}:{}.{} failed: {}", o->path(), b.component, b.method, e.what());
  }
}

}  // namespace detail
}  // namespace engine::ui
