// A world with an 800 x 600 screen and one canvas at 1:1, probes that record pointer events,
// and helpers that build rectangles the way scene files do.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectNode.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

using namespace engine;
using namespace engine::ui;

/// Appends "<object>.<event>" for every pointer event that reaches it.
class PointerProbe : public Behaviour {
  ENGINE_COMPONENT(PointerProbe, Behaviour)
 public:
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  PointerEvent last;
  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }
  void onPointerExit(const PointerEvent& e) override { note("exit", e); }
  void onPointerClick(const PointerEvent& e) override { note("click", e); }

 private:
  void note(const char* what, const PointerEvent& e) {
    last = e;
    log().push_back(object().name() + "." + what);
  }
};
inline void PointerProbe::describe(Describe<PointerProbe>&) {}

/// Operations for bindings to call.
class Counter : public Behaviour {
  ENGINE_COMPONENT(Counter, Behaviour)
 public:
  int count = 0;
  bool flag = false;
  float level = 0;
  std::string name;
  void Ping() { ++count; }
  void Add(int n) { count += n; }
  void SetFlag(bool f) { flag = f; }
  void SetLevel(float v) { level = v; }
  void SetName(std::string s) { name = std::move(s); }
};
inline void Counter::describe(Describe<Counter>& d) {
  d.field("count", &Counter::count)
      .field("flag", &Counter::flag)
      .call("Ping", &Counter::Ping)
      .call("Add", &Counter::Add)
      .call("SetFlag", &Counter::SetFlag)
      .call("SetLevel", &Counter::SetLevel)
      .call("SetName", &Counter::SetName);
}

class UITest : public ::testing::Test {
 protected:
  UITest() {
    registerUITypes();
    registerType<PointerProbe>();
    registerType<Counter>();
    PointerProbe::log().clear();
    ui.setScreenSize({800, 600});
    canvas = &world.create("Canvas");
    Canvas& c = canvas->addComponent<Canvas>();
    c.referenceResolution = {800, 600};
  }

  /// A rectangle of `size` whose centre sits `pos` from its parent's centre, with an image.
  SceneObject& box(const char* name, vec2 pos, vec2 size, SceneObject* parent = nullptr,
                   bool image = true) {
    SceneObject& o = world.create(name, &(parent ? parent : canvas)->node());
    RectNode& r = o.addComponent<RectNode>();
    r.sizeDelta = size;
    r.setAnchoredPosition(pos);
    if (image) o.addComponent<Image>();
    return o;
  }
  SceneObject& probed(const char* name, vec2 pos, vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = box(name, pos, size, parent);
    o.addComponent<PointerProbe>();
    return o;
  }
  /// Screen point of a canvas point (the canvas centre is the screen centre at 1:1).
  static vec2 at(float x, float y) { return vec2(400 + x, 300 + y); }
  void tap(vec2 p, int id = PointerEvent::kMouse) {
    ui.pointerDown(id, p);
    ui.pointerUp(id, p);
  }
  std::vector<std::string> events() {
    auto l = PointerProbe::log();
    PointerProbe::log().clear();
    return l;
  }

  World world;
  UISystem& ui = world.system<UISystem>();
  SceneObject* canvas = nullptr;
};

}  // namespace uitest
