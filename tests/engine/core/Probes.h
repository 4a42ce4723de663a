// Small components that record what the engine calls on them, for the core tests.
#pragma once

#include "engine/core/World.h"
#include "engine/math/Curve.h"
#include "engine/reflect/Type.h"

#include <string>
#include <vector>

namespace probes {

/// Every callback appends "<name>.<callback>" to one shared journal.
inline std::vector<std::string>& journal() {
  // A local static in an inline function is one object for the whole program, made at first use.
  // It outlives each World, so a test that counts entries clears it first.
  static std::vector<std::string> j;
  return j;
}

class Recorder : public engine::Behaviour {
  ENGINE_COMPONENT(Recorder, engine::Behaviour)
 public:
  // Prefixes the journal entries. A file that sets it to "lead" gives "lead.create", which tells
  // one instance from another.
  std::string label = "r";
  int frames = 0;
  int calls = 0;
  engine::Ref<engine::SceneObject> other;
  engine::Ref<Recorder> peer;

  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void onStart() override { note("start"); }
  // Counted, not noted, so frames add nothing to the journal.
  void onFrame() override { ++frames; }
  void Ping() {
    ++calls;
    note("Ping");
  }
  void Add(int n) { calls += n; }
  void UsePeer() { peer->calls++; }

 private:
  void note(const char* what) { journal().push_back(label + "." + what); }
};

/// A component that overrides no frame callback at all.
class Inert : public engine::Component {
  ENGINE_COMPONENT(Inert, engine::Component)
 public:
  float weight = 1.f;
  // An empty result accepts the content; other text becomes the error, after the component's
  // place.
  std::string contentError() const { return weight < 0 ? "weight must not be negative" : ""; }
};

// The gap between 0 and 5 lets tests offer integers that are no member.
enum class Mood { Calm = 0, Angry = 5 };
// The pointer is unnamed and unread: its type alone picks this overload.
inline engine::EnumDesc describeEnum(Mood*) { return {{"Calm", 0}, {"Angry", 5}}; }

struct Leg {
  ENGINE_RECORD(Leg)
  float length = 1;
  engine::Ref<engine::Node> foot;
};

class Everything : public engine::Behaviour {
  ENGINE_COMPONENT(Everything, engine::Behaviour)
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string title;
  engine::vec3 offset{0};
  engine::Color tint{1, 1, 1, 1};
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  std::vector<Leg> legs;
  engine::Curve curve;
  engine::Ref<engine::SceneObject> target;
  engine::Ref<Recorder> recorder;
  std::vector<engine::Ref<engine::Node>> points;
  int clamped = 0;
  int getClamped() const { return clamped; }
  // Holds the value in 0 to 10: -3 becomes 0 and 99 becomes 10.
  void setClamped(int v) { clamped = v < 0 ? 0 : (v > 10 ? 10 : v); }
};

// Leg is left out: it is a record reached through Everything::legs, not a component. The scene
// fixture calls this for each test, so the same types are registered repeatedly in one process.
inline void registerAll() {
  engine::registerType<Recorder>();
  engine::registerType<Inert>();
  engine::registerType<Everything>();
}

}  // namespace probes
