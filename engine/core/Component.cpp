// Component bodies: enabling through the world, the type name its pool knows, and the one
// error line a fault of scene content gets.
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/World.h"

namespace engine {

void Component::setEnabled(bool e) {
  if (object_)
    object_->world().setEnabled(*this, e);
  else
    enabled_ = e;
}

const char* Component::typeName() const { return pool_ ? pool_->typeName() : kTypeName; }

void reportFault(const Component& c, const char* callback, const char* what) {
  log::error("{}.{} on \"{}\": {}", c.typeName(), callback,
             c.isDestroyed() ? c.object().name() : c.object().path(), what);
}

}  // namespace engine
