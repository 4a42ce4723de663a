// Pop-up placement shared by the menu screens.
#include "game/menus/MenuMotion.h"

#include "engine/core/World.h"

namespace shmup::menus {

// Clones a pop-up template within the template's own world, attaches the copy to a parent when one
// is given, names it and returns it for further setup.
engine::SceneObject& placePanel(engine::SceneObject& templ, engine::Node* parent,
                                std::string_view name) {
  engine::World& world = templ.world();
  engine::SceneObject& copy =
      world.clone(templ, engine::vec3(0, 60, 0), engine::quat(1, 0, 0, 0), nullptr);
  if (parent) copy.node().setParent(parent, false);
  copy.setName(name);
  return copy;
}

}  // namespace shmup::menus
