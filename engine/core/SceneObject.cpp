// SceneObject bodies that need the world: activation, adding a component, the path of names.
#include "engine/core/SceneObject.h"

#include "engine/core/World.h"

namespace engine {

void SceneObject::setActive(bool active) { world_->setActive(*this, active); }

Component& SceneObject::addComponent(const ComponentKind& kind) {
  return world_->addComponent(*this, kind);
}

std::string SceneObject::path() const {
  std::string p = name_;
  for (const Node* n = node_.parent(); n; n = n->parent()) p = n->object().name() + "/" + p;
  return p;
}

}  // namespace engine
