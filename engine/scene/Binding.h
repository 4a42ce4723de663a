/// Binding: an operation of a component named in content as "path:Component.Method" (a UI
/// button's click, the input script's `call`), resolved through reflection, with an optional
/// argument in the JSON form of the operation's parameter.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Binding {
  Ref<Component> target;
  std::string operation;
  std::optional<Json> argument;
  std::string text;  // as written, for messages

  /// Calls it; false (with one error line) when its target is gone or the argument is wrong.
  bool invoke() const;
};

/// Resolves "path:Component.Method" against the world's objects (inactive ones included), or
/// the object path and "Component.Method" given apart. Returns an error message on failure.
std::optional<Binding> resolveBinding(World& world, std::string_view objectPath,
                                      std::string_view componentDotMethod,
                                      std::optional<Json> argument, std::string* error);
std::optional<Binding> resolveBinding(World& world, std::string_view text,
                                      std::optional<Json> argument, std::string* error);

/// An object by its path of names from a root, active or not; nullptr when none.
SceneObject* findByPath(World& world, std::string_view path);

}  // namespace engine
