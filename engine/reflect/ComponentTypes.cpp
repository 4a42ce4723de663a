// The descriptions of the two engine bases and the world's component pools by reflected type:
// the parts of core's Component, Behaviour and World that speak in TypeInfo live here.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"

#include <cstdlib>

namespace engine {

void Component::describe(Describe<Component>& d) {
  d.property("enabled", &Component::enabled, &Component::setEnabled);
}

void Behaviour::describe(Describe<Behaviour>&) {}

PoolBase* World::pool(const TypeInfo& t) {
  if (t.id < 0) return nullptr;
  size_t id = static_cast<size_t>(t.id);
  if (PoolBase* p = poolAt(id)) return p;
  if (!t.makePool) return nullptr;
  return adoptPool(id, t.makePool());
}

Component& World::addComponent(SceneObject& o, const TypeInfo& t) {
  PoolBase* p = pool(t);
  Component* c = p ? p->create() : nullptr;
  if (!c) {
    log::error("cannot add a {} to \"{}\": it is not a concrete component type", t.name, o.path());
    std::abort();
  }
  return adopt(*c, o);
}

Component& SceneObject::addComponent(const TypeInfo& type) {
  return world_->addComponent(*this, type);
}

}  // namespace engine
