/// UI events: what a button click or a widget's change calls. Scene files bind them to an
/// operation of a component by name, "path:Component.Method", with an optional argument;
/// the binding is checked when the scene loads, and a bad one is a content error naming the
/// place. Code adds listeners at run time. Without a fixed argument, an operation that takes
/// one gets the widget's new value (a toggle's state, a slider's value...).
///
///   "onClick": "Canvas/Pause:SceneManager.Pause"
///   "onClick": [{"call": "Canvas/Pause:SceneManager.Pause", "argument": true}]
#pragma once

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::ui {

/// One operation bound in a scene file.
struct EventBinding {
  Ref<SceneObject> target;
  std::string component;  // type name as scene files write it
  std::string method;
  Json argument;  // null when the binding has none
  bool hasArgument = false;
};

/// Calls `Component.Method` on `target` (a component of that type or a derived one), with an
/// argument when given. Raises ContentError when the object lacks the component or the
/// operation, or the argument does not fit. Used by bindings and by input scripts ("call").
void invokeOperation(SceneObject& target, std::string_view component, std::string_view method,
                     const Json* argument);
/// The same with "Component.Method" in one string.
void invokeOperation(SceneObject& target, std::string_view componentDotMethod,
                     const Json* argument);

namespace detail {
/// Parses and checks the bindings of one event field; `valueKind` is what the event carries
/// (nullptr for none), which a binding without an argument may pass on.
void readBindings(const Json& j, std::vector<EventBinding>& out, LoadContext& ctx,
                  const char* valueKind);
Json writeBindings(const std::vector<EventBinding>& bindings, SaveContext& ctx);
/// Runs one binding, logging (not raising) what goes wrong: a click never takes the game down.
void runBinding(const EventBinding& b, const Json* value);

template <class V>
const char* valueKindOf() {
  if constexpr (std::is_same_v<V, void>)
    return nullptr;
  else if constexpr (std::is_same_v<V, bool>)
    return "bool";
  else if constexpr (std::is_integral_v<V>)
    return "int";
  else if constexpr (std::is_floating_point_v<V>)
    return "float";
  else
    return "string";
}
}  // namespace detail

/// An event carrying a value of type V (void: none).
template <class V = void>
class Event {
 public:
  using Listener =
      std::conditional_t<std::is_void_v<V>, std::function<void()>,
                         std::function<void(const std::conditional_t<std::is_void_v<V>, int, V>&)>>;

  Event() = default;
  /// A copy (a cloned widget) keeps the scene's bindings; listeners belong to their adder.
  Event(const Event& o) : bindings(o.bindings) {}
  Event& operator=(const Event& o) {
    bindings = o.bindings;
    return *this;
  }

  std::vector<EventBinding> bindings;

  void addListener(Listener l) { listeners_.push_back(std::move(l)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  template <class... A>
  void invoke(const A&... value) {
    static_assert(sizeof...(A) == (std::is_void_v<V> ? 0 : 1), "pass the event's value");
    if (!bindings.empty()) {
      if constexpr (std::is_void_v<V>) {
        for (size_t i = 0; i < bindings.size(); ++i) detail::runBinding(bindings[i], nullptr);
      } else {
        Json j(value...);
        for (size_t i = 0; i < bindings.size(); ++i) detail::runBinding(bindings[i], &j);
      }
    }
    // a listener may add listeners; index rather than iterate
    for (size_t i = 0; i < listeners_.size(); ++i) {
      try {
        listeners_[i](value...);
      } catch (const std::exception& e) {
        log::error("UI event listener failed: {}", e.what());
      }
    }
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine::ui

namespace engine {

/// Event fields read and write as bindings; they hold object handles, so a cloned template's
/// bindings are re-pointed into the copy.
template <class V>
struct Codec<ui::Event<V>> {
  static constexpr bool IsVectorV = false;
  static constexpr ValueKind kind() { return ValueKind::Json; }
  static const char* expected() { return "\"path:Component.Method\" or a list of bindings"; }
  static void read(const Json& j, void* p, LoadContext& ctx) {
    auto& e = *static_cast<ui::Event<V>*>(p);
    ui::detail::readBindings(j, e.bindings, ctx, ui::detail::valueKindOf<V>());
  }
  static Json write(const void* p, SaveContext& ctx) {
    return ui::detail::writeBindings(static_cast<const ui::Event<V>*>(p)->bindings, ctx);
  }
  static void visitRefs(void* p, RefVisitor& v) {
    for (auto& b : static_cast<ui::Event<V>*>(p)->bindings)
      v.visit(b.target.handleRef(), RefSpace::Object);
  }
  static constexpr bool hasRefs() { return true; }
};

}  // namespace engine
