// The state dump: every object with its world placement and every reflected field of every
// component, written the way scene files write them (references as paths or template names).
#include "engine/scene/Dump.h"

#include "engine/core/Clock.h"
#include "engine/reflect/Type.h"

#include "engine/scene/Templates.h"

namespace engine {

Json PathNames::objectName(const SceneObject* o) {
  // A destroyed object is written as null, like an empty reference, so no path to it ends up in
  // the output.
  if (!o || o->isDestroyed()) return nullptr;
  // A prototype is named by its template name, which the loader falls back to when no object path
  // matches; without a registered name its own name stands in.
  if (o->isPrototype()) {
    std::string n = world_.system<Templates>().nameOf(*o);
    return n.empty() ? Json(o->name()) : Json(n);
  }
  return o->path();
}

Json dumpWorld(World& world, const std::string& sceneName) {
  PathNames names(world);
  Json objects = Json::array();
  world.forEachObject([&](SceneObject& o) {
    Json jo;
    jo["path"] = o.path();
    jo["name"] = o.name();
    jo["active"] = o.activeSelf();
    jo["activeInHierarchy"] = o.activeInHierarchy();
    jo["tag"] = o.tag();
    jo["layer"] = o.layer();
    // Position and rotation come from the node's non-local getters, but scale is the local one, so
    // the three do not share one space.
    vec3 p = o.node().position(), r = o.node().eulerAngles(), s = o.node().localScale();
    jo["position"] = {p.x, p.y, p.z};
    jo["rotation"] = {r.x, r.y, r.z};
    jo["scale"] = {s.x, s.y, s.z};
    Json cs = Json::array();
    for (Component* c : o.components()) {
      // A destroyed component can still be in the object's list.
      if (c->isDestroyed()) continue;
      Json jc;
      jc["type"] = c->type().name;
      jc["enabled"] = c->enabled();
      Json fields = Json::object();
      c->type().forEachField(c, [&](const FieldInfo& f, void* at) {
        // "enabled" already stands beside "type", so it is not repeated among the fields. `names`
        // turns object references into paths or template names.
        if (f.name != "enabled") fields[f.name] = f.read(at, names);
      });
      jc["fields"] = std::move(fields);
      cs.push_back(std::move(jc));
    }
    jo["components"] = std::move(cs);
    objects.push_back(std::move(jo));
  });
  Clock& c = world.clock();
  return Json{{"frame", c.frameCount()},
              {"time", c.time()},
              {"timeScale", c.timeScale()},
              {"scene", sceneName},
              {"objects", std::move(objects)}};
}

}  // namespace engine
