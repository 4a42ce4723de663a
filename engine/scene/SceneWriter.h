/// SceneWriter: writes a loaded scene back in its own file's form, so a scene tuned in the
/// running game (the F1 inspector) can be saved: the file's objects, components and keys in
/// the file's order, references as paths, templates by name, and what the file left out still
/// left out unless it was changed.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

namespace engine {

/// One value a tool changed: an object's own key (`component` -1: "name", "tag", "layer",
/// "active", "position", "rotation", "scale") or a field of its component number `component`.
struct SceneEdit {
  Ref<SceneObject> object;
  int component = -1;
  std::string key;
};

/// A scene as it was read: its file, the text, and the objects made of it in the file's order
/// (depth first, a parent before its children).
struct SceneSource {
  std::string path, name;
  std::string text;
  std::vector<Ref<SceneObject>> objects;
};

/// The scene document for `source`, as text in the shipped files' layout. With `edits`, their
/// values come from the world and everything else stays as the file has it; without, every
/// value the file names comes from the world. Objects the world no longer has are written as
/// the file has them; objects the file does not hold (clones, other scenes' persistent
/// objects) are not written. Throws ContentError when the source text no longer parses.
std::string writeScene(World& world, const SceneSource& source,
                       const std::vector<SceneEdit>* edits);

/// Writes `text` to `path` through a temporary file beside it, so a failure midway leaves
/// the old file whole. Throws ContentError naming the path.
void writeFileSafely(const std::string& path, const std::string& text);

}  // namespace engine
