/// The state dump: every object (inactive and persistent ones too) with its world placement
/// and every reflected field of every component, in the JSON form scene files use.
#pragma once

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

#include <string>

namespace engine {

/// The dump as one JSON document: frame, time, time scale, scene name and the objects.
Json dumpWorld(World& world, const std::string& sceneName);

/// Writes a reference the way scene files name it: a path, a template name, or null.
class PathNames final : public SaveContext {
 public:
  explicit PathNames(World& w) : world_(w) {}
  Json objectName(const SceneObject* o) override;

 private:
  World& world_;
};

}  // namespace engine
