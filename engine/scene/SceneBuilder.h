/// Building objects from JSON: the objects of a scene or template document, made in two
/// passes (objects and components, then fields, so references may point forward), and the
/// context that reads single values into a running world (bound calls, fields set by tools).
///
/// A document is built whole or not at all: on bad content a ContentError names the file, the
/// JSON pointer, the object path, the component and the field, and nothing it made is left.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LoadOptions {
  bool wake = true;         // run onCreate/onEnable once built (validation builds asleep)
  bool asTemplate = false;  // one root; paths start below it; the result is a prototype
  /// When given, gets the object of every object entry of the file (made, or a template copy's
  /// child the entry changes), in the file's order (depth first, a parent before its children),
  /// so a tool can pair the file's objects with the world's.
  std::vector<SceneObject*>* made = nullptr;
};

/// Builds the objects of a scene document; returns its roots. Throws ContentError.
std::vector<SceneObject*> buildObjects(World& world, const Json& doc, std::string_view file,
                                       const LoadOptions& options = {});

/// An object by its path of names from a root ("Canvas/Pause"), active or not; nullptr when none.
SceneObject* findByPath(World& world, std::string_view path);

/// Reads values into a running world (a bound call's argument, a field set by a tool): paths
/// name the world's objects, else a template; errors start with `where`.
class WorldContext final : public LoadContext {
 public:
  WorldContext(World& world, std::string where) : world_(world), where_(std::move(where)) {}
  [[noreturn]] void fail(std::string_view expected, const Json& got) override;
  [[noreturn]] void failMessage(std::string_view message) override;
  void push(std::string_view) override {}
  void push(size_t) override {}
  void pop() override {}
  SceneObject* resolveObject(std::string_view path) override;

 private:
  World& world_;
  std::string where_;
};

}  // namespace engine
