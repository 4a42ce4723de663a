// Reading clips from content JSON and the program-wide clip library.
#include "engine/anim/AnimationClip.h"

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {

// Reads clip JSON into checked AnimationClip objects and keeps each loaded clip in one library
// that lasts for the whole program. findAsset searches the library first and otherwise has
// fromJson build the clip from its file, with parseClipProperty turning each property string into
// a channel, and then stores it through add. Bad content surfaces as a ContentError carrying the
// file and JSON pointer; findAsset turns that into a log line and nullptr, while direct callers of
// fromJson must catch it. The library owns the clips, and callers get raw pointers, so a replaced
// clip is kept in a second list rather than freed. Nothing here takes a lock.
EnumDesc describeEnum(WrapMode*) {
  return {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}};
}

namespace {

// Holds unique_ptrs so that a clip's address stays the same when the vector grows; findAsset and
// add hand that address out.
std::vector<std::unique_ptr<AnimationClip>>& library() {
  static std::vector<std::unique_ptr<AnimationClip>> clips;
  return clips;
}
std::vector<std::unique_ptr<AnimationClip>>& retired() {  // players may still hold them
  static std::vector<std::unique_ptr<AnimationClip>> clips;
  return clips;
}
std::vector<std::string>& failed() {  // reported once each
  static std::vector<std::string> names;
  return names;
}

// An empty pointer means the document root and is shown as "/".
[[noreturn]] void fail(std::string_view file, const std::string& pointer, const std::string& what) {
  throw ContentError(std::string(file) + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}
std::string got(const Json& j) { return ", got " + j.dump(); }

// The finite check runs on the narrowed float, so a JSON number too large for a float is refused
// as well.
float number(const Json& j, std::string_view file, const std::string& at) {
  if (!j.is_number()) fail(file, at, "expected a number" + got(j));
  float v = j.get<float>();
  if (!std::isfinite(v)) fail(file, at, "expected a finite number" + got(j));
  return v;
}

// Position and colour letters share the indices, so "y" and "g" both give 1. An empty or longer
// string gives -1, which callers use to detect a missing channel.
int channelIndex(std::string_view c) {
  if (c == "x" || c == "r") return 0;
  if (c == "y" || c == "g") return 1;
  if (c == "z" || c == "b") return 2;
  if (c == "w" || c == "a") return 3;
  return -1;
}

}  // namespace

// `out` is written only on the paths that succeed; after an error message it is unchanged.
std::string parseClipProperty(std::string_view p, ClipCurve& out) {
  auto dot = p.find('.');
  std::string_view head = p.substr(0, dot);
  std::string_view rest = dot == std::string_view::npos ? std::string_view() : p.substr(dot + 1);
  if (head == "active") {
    if (!rest.empty()) return "\"active\" takes no channel";
    out.channel = ClipChannel::Active;
    return {};
  }
  if (head == "position" || head == "rotation" || head == "scale") {
    // channelIndex also knows a fourth channel, so index 3 ("w" or "a") has to be refused here.
    int i = channelIndex(rest);
    if (i < 0 || i > 2) return "expected " + std::string(head) + ".x, .y or .z";
    auto base = head == "position"   ? ClipChannel::PositionX
                : head == "rotation" ? ClipChannel::RotationX
                                     : ClipChannel::ScaleX;
    // Relies on X, Y and Z of each group being consecutive in ClipChannel: "rotation.z" is
    // RotationX (3) plus 2, which is RotationZ (5). Reordering the enum breaks this.
    out.channel = static_cast<ClipChannel>(static_cast<int>(base) + i);
    return {};
  }
  // Component.field[.channel]
  if (rest.empty()) {
    return "expected position.x|y|z, rotation.x|y|z, scale.x|y|z, active or "
           "Component.field[.channel]";
  }
  const TypeInfo* t = types::find(head);
  if (!t || !t->isComponent) return "unknown component type \"" + std::string(head) + "\"";
  // For "Text.color.a", head is "Text" and rest is "color.a"; this second split gives field
  // "color" and channel "a".
  auto dot2 = rest.find('.');
  std::string field(rest.substr(0, dot2));
  std::string_view ch = dot2 == std::string_view::npos ? std::string_view() : rest.substr(dot2 + 1);
  const FieldInfo* f = t->findField(field);
  if (!f) return "unknown field \"" + field + "\" of " + t->name;
  // The number of floats in the field. It bounds the channel index below, and the mixer later uses
  // that index straight into the field's floats.
  int size = 0;
  switch (f->codec->kind) {
    case ValueKind::Float:
      size = 1;
      break;
    case ValueKind::Vec2:
      size = 2;
      break;
    case ValueKind::Vec3:
      size = 3;
      break;
    case ValueKind::Vec4:
      size = 4;
      break;
    default:
      return t->name + "." + field + " is not a number, vector or colour";
  }
  int index = 0;
  if (size == 1) {
    if (!ch.empty())
      return t->name + "." + field + " is a number and has no channel \"" + std::string(ch) + "\"";
  } else {
    // A vector or colour must name its channel, since an empty one gives -1. "w" on a Vec3 gives
    // 3, which is not below its size, and is refused too.
    index = channelIndex(ch);
    if (index < 0 || index >= size)
      return "expected a channel of " + t->name + "." + field + " (x, y, z, w or r, g, b, a)";
  }
  out.channel = ClipChannel::Field;
  out.component = t;
  out.field = field;
  out.index = index;
  return {};
}

std::unique_ptr<AnimationClip> AnimationClip::fromJson(std::string name, const Json& doc,
                                                       std::string_view file) {
  // The unique_ptr frees the half-built clip when a later check throws.
  auto clip = std::make_unique<AnimationClip>();
  clip->name = std::move(name);
  if (!doc.is_object())
    fail(file, "", "expected a clip {\"curves\": [...], \"events\": [...]}" + got(doc));
  // Unknown keys are errors, so a misspelt "lenght" is reported instead of being ignored.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "length" && it.key() != "wrap" && it.key() != "curves" && it.key() != "events")
      fail(file, "/" + it.key(), "unknown key (expected length, wrap, curves, events)");
  // Collects the latest curve end or event time, which becomes the length when the file gives
  // none.
  float end = 0;
  if (doc.contains("wrap")) {
    const Json& w = doc["wrap"];
    const EnumDesc d = describeEnum(static_cast<WrapMode*>(nullptr));
    const int* v = w.is_string() ? d.valueOf(w.get_ref<const std::string&>()) : nullptr;
    // The value 0 is Default, which only means something on a player, so a clip may not name it.
    if (!v || *v == 0)
      fail(file, "/wrap", "expected Once, Loop, PingPong or ClampForever" + got(w));
    clip->wrap = static_cast<WrapMode>(*v);
  }
  if (doc.contains("curves")) {
    const Json& cs = doc["curves"];
    if (!cs.is_array()) fail(file, "/curves", "expected an array of curves" + got(cs));
    for (size_t i = 0; i < cs.size(); ++i) {
      std::string at = "/curves/" + std::to_string(i);
      const Json& c = cs[i];
      if (!c.is_object()) fail(file, at, "expected {\"path\", \"property\", \"keys\"}" + got(c));
      for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "path" && it.key() != "property" && it.key() != "keys")
          fail(file, at + "/" + it.key(), "unknown key (expected path, property, keys)");
      ClipCurve curve;
      if (c.contains("path")) {
        if (!c["path"].is_string())
          fail(file, at + "/path", "expected a path of object names" + got(c["path"]));
        curve.path = c["path"].get<std::string>();
        // "." and a missing path both mean the animated object itself, stored as an empty path.
        if (curve.path == ".") curve.path.clear();
      }
      if (!c.contains("property") || !c["property"].is_string())
        fail(file, at + "/property", "expected a property name" + got(c.value("property", Json())));
      curve.property = c["property"].get<std::string>();
      if (std::string e = parseClipProperty(curve.property, curve); !e.empty())
        fail(file, at + "/property", e);
      if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        fail(file, at + "/keys", "expected keys [[t, v], ...]" + got(c.value("keys", Json())));
      const Json& ks = c["keys"];
      for (size_t k = 0; k < ks.size(); ++k) {
        std::string kat = at + "/keys/" + std::to_string(k);
        const Json& key = ks[k];
        if (!key.is_array() || (key.size() != 2 && key.size() != 4))
          fail(file, kat, "expected [t, v] or [t, v, inTangent, outTangent]" + got(key));
        CurveKey ck;
        ck.time = number(key[0], file, kat + "/0");
        ck.value = number(key[1], file, kat + "/1");
        // Two numbers make a linear key; four add the incoming and outgoing tangents.
        ck.linear = key.size() == 2;
        if (!ck.linear) {
          ck.inTangent = number(key[2], file, kat + "/2");
          ck.outTangent = number(key[3], file, kat + "/3");
        }
        if (ck.time < 0) fail(file, kat + "/0", "expected a time of 0 or more" + got(key[0]));
        // Equal times pass, so two keys at the same time are allowed; only going backwards is
        // refused.
        if (!curve.curve.keys.empty() && ck.time < curve.curve.keys.back().time)
          fail(file, kat + "/0", "expected keys in time order" + got(key[0]));
        curve.curve.keys.push_back(ck);
      }
      end = std::max(end, curve.curve.duration());
      clip->curves.push_back(std::move(curve));
    }
  }
  if (doc.contains("events")) {
    const Json& es = doc["events"];
    if (!es.is_array()) fail(file, "/events", "expected an array of events" + got(es));
    for (size_t i = 0; i < es.size(); ++i) {
      std::string at = "/events/" + std::to_string(i);
      const Json& e = es[i];
      if (!e.is_object()) fail(file, at, "expected {\"time\", \"function\"}" + got(e));
      for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "time" && it.key() != "function" && it.key() != "arg")
          fail(file, at + "/" + it.key(), "unknown key (expected time, function, arg)");
      ClipEvent ev;
      if (!e.contains("time")) fail(file, at + "/time", "expected the event's time in seconds");
      ev.time = number(e["time"], file, at + "/time");
      if (ev.time < 0) fail(file, at + "/time", "expected a time of 0 or more" + got(e["time"]));
      if (!e.contains("function") || !e["function"].is_string() ||
          e["function"].get_ref<const std::string&>().empty())
        fail(file, at + "/function",
             "expected the name of an operation" + got(e.value("function", Json())));
      ev.function = e["function"].get<std::string>();
      if (e.contains("arg")) ev.arg = e["arg"];
      end = std::max(end, ev.time);
      clip->events.push_back(std::move(ev));
    }
    // A stable sort keeps events with equal times in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  // With a curve ending at 1 and an event at 1.5, the length is 1.5 unless the file sets its own.
  clip->length = end;
  if (doc.contains("length")) {
    clip->length = number(doc["length"], file, "/length");
    if (clip->length < 0)
      fail(file, "/length", "expected a length of 0 or more" + got(doc["length"]));
    // A given length may cut curves short, because sampling stops at the length, but an event
    // beyond it is an error.
    for (size_t i = 0; i < clip->events.size(); ++i)
      if (clip->events[i].time > clip->length)
        fail(file, "/events",
             "an event at " + std::to_string(clip->events[i].time) +
                 " s lies past the clip's length");
  }
  return clip;
}

// The library is searched before the name is checked, so a clip added in code is found whatever
// its name looks like.
AnimationClip* AnimationClip::findAsset(std::string_view name) {
  for (auto& c : library())
    if (c->name == name) return c.get();
  std::string n(name);
  if (!isContentName(n) || n.find('/') != std::string::npos) {
    log::error("animation clip \"{}\": expected a clip name, not a path", n);
    return nullptr;
  }
  std::string path = content::root() + "/clips/" + n + ".json";
  try {
    // Opening the file first gives a missing clip its own message with the path that was tried.
    if (!std::ifstream(path))
      throw ContentError("no animation clip named \"" + n + "\" (looked for " + path + ")");
    // Storing the clip under its name means later lookups return it without reading the file
    // again.
    return &add(fromJson(n, readJsonFile(path), path));
  } catch (const ContentError& e) {
    auto& f = failed();
    // The list only silences repeated messages. The file is tried again on each lookup, so a clip
    // that becomes readable later still loads.
    if (std::find(f.begin(), f.end(), n) == f.end()) {
      f.push_back(n);
      log::error("{}", e.what());
    }
    return nullptr;
  }
}

// Takes ownership; `clip` must not be null, as its name is compared with those in the library.
AnimationClip& AnimationClip::add(std::unique_ptr<AnimationClip> clip) {
  auto& lib = library();
  for (auto& c : lib)
    if (c->name == clip->name) {
      // Mixer states keep raw clip pointers, so the old clip moves to the retired list instead of
      // being destroyed. Those states go on playing it, while new lookups find the replacement.
      retired().push_back(std::move(c));
      c = std::move(clip);
      return *c;
    }
  lib.push_back(std::move(clip));
  return *lib.back();
}

}  // namespace engine
