/// Object templates: prototypes loaded once by name from content/templates/ and cloned from
/// then on without reading the file again.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// A template that refers to itself, directly or through others; what() is the chain of
/// names ("StageShot -> Burst -> StageShot"). The reading file names the place.
class TemplateCycle : public ContentError {
 public:
  using ContentError::ContentError;
};

/// The world's object templates: loaded once by name, then cloned without re-reading the file.
class Templates : public System {
 public:
  static constexpr int kOrder = order::kTemplates;
  /// The template's prototype, loading it on first use; nullptr when there is no such file.
  /// A template file with bad content raises ContentError, one that needs itself to load
  /// raises TemplateCycle.
  SceneObject* find(std::string_view name);
  /// The template name of a prototype (or of an object inside one); empty for other objects.
  std::string nameOf(const SceneObject& o) const;
  void add(std::string name, SceneObject& prototype);
  /// Reads a loaded template's file again: the next clone is of the new prototype, and every
  /// reflected reference to the old one (its root or its root's components) now points at the
  /// new. False when it was never loaded; a file with an error raises ContentError and keeps
  /// the old prototype.
  bool reload(std::string_view name);

 private:
  std::vector<std::pair<std::string, Ref<SceneObject>>> loaded_;
  std::vector<std::string> loading_;  // the names being read, outermost first
};

/// A clone of the named template; nullptr (and one error line) when it cannot be loaded.
SceneObject* instantiate(std::string_view templateName, Node* parent = nullptr);

}  // namespace engine
