// Writing a loaded scene back: the file's own document walked in its order, each object
// paired with the world's by its place in the file, changed values encoded as the loader
// reads them.
#include "engine/scene/SceneWriter.h"

#include "engine/reflect/Type.h"
#include "engine/scene/Dump.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

using Ordered = nlohmann::ordered_json;

Ordered ordered(const Json& j) { return Ordered::parse(j.dump()); }

Json vec(vec3 v) { return Json::array({v.x, v.y, v.z}); }

// The file's own vector, as floats: equal to the world's means unchanged, and the file's
// spelling (0.05 rather than 0.05000000074505806) is kept.
bool sameVec(const Ordered& j, vec3 v) {
  if (!j.is_array() || j.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!j[i].is_number() || j[i].get<float>() != v[static_cast<int>(i)]) return false;
  return true;
}

class Writer {
 public:
  Writer(World& w, const SceneSource& s, const std::vector<SceneEdit>* edits)
      : source_(s), edits_(edits), names_(w) {}

  void object(Ordered& j) {
    size_t at = next_++;
    SceneObject* o = at < source_.objects.size() ? source_.objects[at].get() : nullptr;
    if (o && j.is_object()) {
      placement(j, *o);
      if (j.contains("components") && j["components"].is_array()) {
        Ordered& cs = j["components"];
        for (size_t i = 0; i < cs.size(); ++i) component(cs, i, *o);
      }
    }
    // children are numbered after their parent even when the parent is gone
    if (j.is_object() && j.contains("children") && j["children"].is_array())
      for (Ordered& c : j["children"]) object(c);
  }

 private:
  bool wanted(const SceneObject& o, int component, std::string_view key, bool inFile) const {
    if (!edits_) return inFile;
    for (const SceneEdit& e : *edits_)
      if (e.object.get() == &o && e.component == component && e.key == key) return true;
    return false;
  }

  void placement(Ordered& j, SceneObject& o) {
    Node& n = o.node();
    auto put = [&](const char* key, const Json& value) {
      if (wanted(o, -1, key, j.contains(key))) j[key] = ordered(value);
    };
    put("name", o.name());
    put("tag", o.tag());
    put("layer", o.layer());
    put("active", o.activeSelf());
    if (wanted(o, -1, "position", j.contains("position")) &&
        !(j.contains("position") && sameVec(j["position"], n.localPosition())))
      j["position"] = ordered(vec(n.localPosition()));
    // a rotation the file's angles still give keeps them (a turn read back from the rotation
    // would be the same turn in other numbers)
    if (wanted(o, -1, "rotation", j.contains("rotation"))) {
      bool same = false;
      if (j.contains("rotation") && j["rotation"].is_array() && j["rotation"].size() == 3) {
        vec3 e(0);
        bool numbers = true;
        for (int i = 0; i < 3; ++i) {
          const Ordered& c = j["rotation"][static_cast<size_t>(i)];
          numbers &= c.is_number();
          if (c.is_number()) e[i] = c.get<float>();
        }
        same = numbers && glm::normalize(eulerToQuat(e)) == n.localRotation();
      }
      if (!same) j["rotation"] = ordered(vec(n.localEulerAngles()));
    }
    if (wanted(o, -1, "scale", j.contains("scale")) &&
        !(j.contains("scale") && sameVec(j["scale"], n.localScale())))
      j["scale"] = ordered(vec(n.localScale()));
  }

  void component(Ordered& entries, size_t entry, SceneObject& o) {
    Ordered& j = entries[entry];
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) return;
    // an entry names its component by type and by its place among the file's entries of that
    // type: a template's copy brings components of its own, so places in the file and on the
    // object differ
    const std::string type = j["type"].get<std::string>();
    size_t nth = 0;
    for (size_t i = 0; i < entry; ++i)
      if (entries[i].is_object() && entries[i].contains("type") && entries[i]["type"] == type)
        ++nth;
    auto& cs = o.components();
    Component* c = nullptr;
    int index = -1;
    for (size_t k = 0; k < cs.size() && !c; ++k)
      if (cs[k] && !cs[k]->isDestroyed() && cs[k]->type().name == type && nth-- == 0) {
        c = cs[k];
        index = static_cast<int>(k);
      }
    if (!c) return;  // the world no longer has the file's component
    const TypeInfo& t = c->type();
    auto write = [&](const std::string& key) {
      void* at = c;
      const FieldInfo* f = t.findField(key, c, &at);
      if (!f) return;
      j[key] = ordered(f->read(at, names_));
    };
    if (!edits_) {
      std::vector<std::string> keys;
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type") keys.push_back(it.key());
      for (const std::string& k : keys) write(k);
      return;
    }
    for (const SceneEdit& e : *edits_)
      if (e.object.get() == &o && e.component == index) write(e.key);
  }

  const SceneSource& source_;
  const std::vector<SceneEdit>* edits_;
  PathNames names_;
  size_t next_ = 0;
};

}  // namespace

std::string writeScene(World& world, const SceneSource& source,
                       const std::vector<SceneEdit>* edits) {
  Ordered doc = Ordered::parse(source.text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") ||
      !doc["objects"].is_array())
    throw ContentError(source.path + ": the scene as it was read is no scene document");
  Writer w(world, source, edits);
  for (Ordered& o : doc["objects"]) w.object(o);
  return doc.dump(1) + "\n";
}

void writeFileSafely(const std::string& path, const std::string& text) {
  namespace fs = std::filesystem;
  std::string temp = path + ".saving";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw ContentError(path + ": cannot be written (" + temp + " cannot be made)");
    out << text;
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      throw ContentError(path + ": cannot be written");
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    std::string why = ec.message();
    fs::remove(temp, ec);
    throw ContentError(path + ": cannot be replaced (" + why + ")");
  }
}

}  // namespace engine
