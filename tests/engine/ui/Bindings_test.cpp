// Scene bindings of UI events: resolved when the scene loads, bad ones named, clones re-pointed.
#include "UIFixture.h"

#include "engine/reflect/Type.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace uitest;

namespace {
/// A scene with a canvas, a target object with a Counter, and a widget with `widget` as its
/// component JSON.
Json sceneWith(const std::string& widget) {
  // The widget fragment lands third in the component list of the canvas's second child, which is
  // why load errors place it at /objects/0/children/1/components/2/. Adding a component before it
  // or a child before Widget changes that path.
  return Json::parse(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [800, 600]}],
     "children": [
       {"name": "Target", "components": [{"type": "Counter"}]},
       {"name": "Widget", "components": [
          {"type": "RectNode", "sizeDelta": [100, 50]}, {"type": "Image"}, )" +
                     widget + R"(]}]}]})");
}
}  // namespace

class BindingTest : public UITest {
 protected:
  // Each test loads a scene with its own "Canvas", so the fixture's canvas goes first; otherwise
  // two roots would share the name that the binding paths and world.find() look up. Tests of this
  // class must not use the fixture's canvas pointer afterwards.
  BindingTest() { world.destroyNow(*canvas); }
  // Builds the scene and returns its widget object. Bindings resolve during the build, so a bad
  // one throws before the lookup; "menu.json" is the source name that error messages begin with.
  SceneObject& load(const std::string& widget) {
    buildObjects(world, sceneWith(widget), "menu.json");
    return *world.find("Canvas/Widget");
  }
  // Looked up afresh on each call, so it stays right after a test destroys the scene and loads
  // another; the target must still exist.
  Counter& counter() { return *world.find("Canvas/Target")->getComponent<Counter>(); }
};

TEST_F(BindingTest, ButtonCallsItsBoundOperationsInOrder) {
  SceneObject& w = load(R"({"type": "Button", "onClick": [
      "Canvas/Target:Counter.Ping",
      {"call": "Canvas/Target:Counter.Add", "argument": 10},
      {"call": "Canvas/Target:Counter.SetName", "argument": "started"}]})");
  tap(at(0, 0));
  // One from Ping plus the fixed 10 from Add; the second click below repeats both and makes 22.
  EXPECT_EQ(counter().count, 11);
  EXPECT_EQ(counter().name, "started");
  EXPECT_TRUE(ui.click(w));
  EXPECT_EQ(counter().count, 22);
}

TEST_F(BindingTest, WidgetValuesReachOperationsThatTakeThem) {
  // The binding gives no argument of its own, so the operation receives the toggle's new value:
  // false becomes true on the tap.
  load(R"({"type": "Toggle", "isOn": false, "onValueChanged": "Canvas/Target:Counter.SetFlag"})");
  tap(at(0, 0));
  EXPECT_TRUE(counter().flag);
  // The first scene has to go before the second loads, or the same paths would name objects in
  // both.
  world.destroyNow(*world.find("Canvas"));
  load(R"({"type": "Slider", "maxValue": 10, "onValueChanged": [
      "Canvas/Target:Counter.SetLevel", "Canvas/Target:Counter.Ping",
      {"call": "Canvas/Target:Counter.SetLevel", "argument": 0.5}]})");
  // The three calls run with the value 4: SetLevel receives it, Ping takes no argument and just
  // counts, and the last SetLevel uses its fixed 0.5, which is the level left at the end.
  world.find("Canvas/Widget")->getComponent<Slider>()->setValue(4);
  EXPECT_FLOAT_EQ(counter().level, 0.5f) << "a fixed argument wins over the value";
  EXPECT_EQ(counter().count, 1);
}

TEST_F(BindingTest, BadBindingsAreContentErrorsNamingThePlace) {
  struct Case {
    const char* widget;
    const char* message;
  };
  for (
      const Case& c : {
          Case{R"({"type": "Button", "onClick": "Canvas/Nobody:Counter.Ping"})",
               "no object at the path \"Canvas/Nobody\""},
          Case{R"({"type": "Button", "onClick": "Canvas/Target:Countr.Ping"})",
               "no component type \"Countr\""},
          Case{R"({"type": "Button", "onClick": "Canvas/Target:Image.Ping"})",
               "has no Image component"},
          Case{R"({"type": "Button", "onClick": "Canvas/Target:Counter.Pong"})",
               "Counter has no operation \"Pong\""},
          Case{
              R"({"type": "Button", "onClick": {"call": "Canvas/Target:Counter.Ping", "argument": 1}})",
              "takes no argument"},
          Case{R"({"type": "Button", "onClick": "Canvas/Target:Counter.Add"})",
               "takes an argument"},
          Case{
              R"({"type": "Button", "onClick": {"call": "Canvas/Target:Counter.Add", "argument": "ten"}})",
              "/argument (Canvas/Widget, Button): expected an integer, got \"ten\""},
          Case{R"({"type": "Toggle", "onValueChanged": "Canvas/Target:Counter.SetName"})",
               "takes an argument"},
          Case{R"({"type": "Button", "onClick": "Counter.Ping"})",
               "expected a binding \"path:Component.Method\""},
          Case{R"({"type": "Button", "onClick": [7]})",
               "/onClick/0 (Canvas/Widget, Button): expected a binding"},
          Case{R"({"type": "Button", "onClick": {"call": "Canvas/Target:Counter.Ping", "arg": 1}})",
               "unknown key \"arg\""},
      }) {
    try {
      buildObjects(world, sceneWith(c.widget), "menu.json");
      ADD_FAILURE() << "accepted " << c.widget;
    } catch (const ContentError& e) {
      std::string m = e.what();
      // Every case must name the file and the JSON place of the widget, besides the reason
      // particular to it.
      EXPECT_NE(m.find("menu.json: /objects/0/children/1/components/2/"), std::string::npos) << m;
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
    // This also matters to the loop itself: the next case builds its own "Canvas" in the same
    // world.
    EXPECT_EQ(world.find("Canvas"), nullptr) << "nothing is left half-built: " << c.widget;
  }
}

TEST_F(BindingTest, AClonedTemplateCallsIntoItsOwnCopy) {
  // a panel whose close button calls a component of the panel itself
  Json doc = Json::parse(R"({"objects": [{"name": "Panel",
    "components": [{"type": "RectNode", "sizeDelta": [300, 300]}, {"type": "Counter"}],
    "children": [{"name": "Close", "components": [
      {"type": "RectNode", "sizeDelta": [50, 50]}, {"type": "Image"},
      {"type": "Button", "onClick": ".:Counter.Ping"}]}]}]})");
  LoadOptions asTemplate;
  asTemplate.asTemplate = true;
  SceneObject& proto = *buildObjects(world, doc, "Popup", asTemplate).at(0);
  SceneObject& root = world.create("Canvas");
  root.addComponent<Canvas>().referenceResolution = {800, 600};
  ui.layout();  // the canvas covers the screen before anything is placed on it
  SceneObject& a = world.clone(proto, &root.node());
  SceneObject& b = world.clone(proto, &root.node());
  // The panels are 300 wide and their positions 400 apart, so they do not overlap and the tap at x
  // 600 can reach only the second clone's button.
  a.node().setPosition({200, 300, 0});
  b.node().setPosition({600, 300, 0});
  tap({600, 300});
  // A clone still bound to the template's Counter would show up here as a count of 1.
  EXPECT_EQ(proto.getComponent<Counter>()->count, 0);
  EXPECT_EQ(a.getComponent<Counter>()->count, 0);
  EXPECT_EQ(b.getComponent<Counter>()->count, 1);
  // and the dump names the binding by path, as scene files do
  Json dump = dumpWorld(world, "Menu");
  // Without this flag the checks in the loop would pass unnoticed if no cloned button turned up in
  // the dump.
  bool found = false;
  for (auto& o : dump["objects"])
    if (o["name"] == "Close" && o["path"] != "Popup/Close")
      for (auto& c : o["components"])
        if (c["type"] == "Button") {
          found = true;
          EXPECT_EQ(c["fields"]["onClick"].size(), 1u) << c.dump();
          EXPECT_NE(c["fields"]["onClick"][0].get<std::string>().find(":Counter.Ping"),
                    std::string::npos);
        }
  EXPECT_TRUE(found) << dump.dump();
}

TEST_F(BindingTest, ACallWhoseTargetIsGoneLogsAndGoesOn) {
  load(R"({"type": "Button", "onClick": ["Canvas/Target:Counter.Ping"]})");
  // The target goes only after the load has resolved the binding, so the missing object is met at
  // the click and not as a content error.
  world.destroyNow(*world.find("Canvas/Target"));
  // Started just before the tap, so the count below covers only what the call itself logs.
  log::Capture capture;
  tap(at(0, 0));
  EXPECT_EQ(capture.count(LogLevel::Error), 1);
  EXPECT_TRUE(capture.contains("Counter.Ping"))
      << (capture.records().empty() ? "" : capture.records()[0].msg);
}

TEST(InvokeOperation, ByNameWithCheckedArgument) {
  World world;
  // This test runs without the fixture, so it registers the component type itself before
  // operations are looked up by name.
  registerType<Counter>();
  SceneObject& o = world.create("Pause");
  Counter& c = o.addComponent<Counter>();
  Json ten = 10, word = "x";
  invokeOperation(o, "Counter.Add", &ten);
  EXPECT_EQ(c.count, 10);
  // The argument is checked against the operation's type: a string is no integer. The calls after
  // it cover a missing argument, a name without a method, and a component the object does not
  // have.
  EXPECT_THROW(invokeOperation(o, "Counter.Add", &word), ContentError);
  EXPECT_THROW(invokeOperation(o, "Counter.Add", nullptr), ContentError);
  EXPECT_THROW(invokeOperation(o, "Counter", nullptr), ContentError);
  EXPECT_THROW(invokeOperation(o, "Canvas.Ping", nullptr), ContentError);
}
