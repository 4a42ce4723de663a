// Animation clips from JSON, the animation player (play, once and loop, cross-fades, events) and
// the animator's triggers.
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipFields.h"
#include "engine/time/Time.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

constexpr float kDt = 1 / 60.f;

// a receiver of clip events, with a colour field and a property for field curves
struct Panel : Behaviour {
  ENGINE_COMPONENT(Panel, Behaviour)
 public:
  Color tint{1, 1, 1, 1};
  float glow() const { return glow_; }
  void setGlow(float g) { glow_ = g; }
  // Left out of describe() below; the bad-clip test relies on that when it expects "Panel.heard"
  // to be an unknown field.
  std::vector<std::string> heard;
  // The frame number in the entry lets a test pin the exact frame in which the event fired.
  void MedalActive() { heard.push_back("MedalActive@" + std::to_string(Time::frameCount())); }
  void Step(int n) { heard.push_back("Step" + std::to_string(n)); }
  void Ping() { heard.push_back("Ping"); }

 private:
  float glow_ = 0;
};
// These strings are what clip JSON refers to, as in "Panel.tint.a" or "function": "Step". Renaming
// one here still compiles but breaks the clips that use it.
void Panel::describe(Describe<Panel>& d) {
  d.field("tint", &Panel::tint)
      .property("glow", &Panel::glow, &Panel::setGlow)
      .call("MedalActive", &Panel::MedalActive)
      .call("Step", &Panel::Step)
      .call("Ping", &Panel::Ping);
}

// Panel is registered first because fromJson resolves component types and fields while it parses.
// Registration is repeated for each clip, so it has to tolerate that. The returned reference is
// the registered clip, whose address the tests hand to players.
AnimationClip& makeClip(const std::string& name, const char* json) {
  registerType<Panel>();
  return AnimationClip::add(AnimationClip::fromJson(name, Json::parse(json), "test:" + name));
}

// rfind with position 0 can match only at the start, so this counts entries that begin with the
// prefix; "Step1" would also count "Step10".
int count(const std::vector<std::string>& v, std::string_view prefix) {
  int n = 0;
  for (auto& s : v)
    if (s.rfind(prefix, 0) == 0) ++n;
  return n;
}

// The members are built in declaration order, before the constructor body runs: world has to come
// first because obj is created in it, and panel and anim are then added to obj. Reordering them
// would use a reference before it is bound.
struct AnimTest : ::testing::Test {
  AnimTest() { registerAnimTypes(); }
  World world;
  SceneObject& obj = world.create("Popup");
  Panel& panel = obj.addComponent<Panel>();
  Animation& anim = make();

  Animation& make() {
    Animation& a = obj.addComponent<Animation>();
    // Automatic play is on by default. Turning it off leaves the start of clip time to each test's
    // own play() call.
    a.playAutomatically = false;
    return a;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
};

TEST_F(AnimTest, CurvesMoveTheNodeAChildAndComponentFields) {
  SceneObject& label = world.create("Label", &obj.node());
  Panel& labelPanel = label.addComponent<Panel>();
  AnimationClip& c = makeClip("Rise", R"({
    "curves": [
      { "property": "position.y", "keys": [[0, 0], [1, 40]] },
      { "path": "Label", "property": "scale.x", "keys": [[0, 1], [1, 3]] },
      { "path": "Label", "property": "rotation.z", "keys": [[0, 0], [1, 90]] },
      { "path": "Label", "property": "Panel.tint.a", "keys": [[0, 1], [1, 0]] },
      { "path": "Label", "property": "Panel.glow", "keys": [[0, 0], [1, 2]] } ] })");
  // The JSON gives no length, so it comes from the last key time.
  EXPECT_FLOAT_EQ(c.length, 1.f);
  anim.setClip(&c);
  anim.play();
  // 30 frames reach 0.5 s, half way between each pair of keys: 0 to 40 gives 20, 1 to 3 gives 2, 0
  // to 90 gives 45. Curves without a path move the player's own node.
  frames(30);
  EXPECT_NEAR(obj.node().localPosition().y, 20.f, 0.01f);
  EXPECT_NEAR(label.node().localScale().x, 2.f, 0.01f);
  EXPECT_NEAR(label.node().localEulerAngles().z, 45.f, 0.1f);
  EXPECT_NEAR(labelPanel.tint.a, 0.5f, 0.01f);
  EXPECT_EQ(labelPanel.tint.r, 1.f);  // other channels untouched
  EXPECT_NEAR(labelPanel.glow(), 1.f, 0.01f);
  frames(40);
  EXPECT_FALSE(anim.isPlaying());  // a Once clip ends and holds its last pose
  EXPECT_FLOAT_EQ(obj.node().localPosition().y, 40.f);
  EXPECT_FLOAT_EQ(labelPanel.tint.a, 0.f);
}

TEST_F(AnimTest, ActiveCurveSwitchesAChildOff) {
  SceneObject& fx = world.create("Fx", &obj.node());
  // Two keys at 0.5 make a hard step from 1 to 0. Equal key times are allowed; only going
  // backwards is an error.
  AnimationClip& c = makeClip("Blink", R"({"curves": [
      { "path": "Fx", "property": "active", "keys": [[0, 1], [0.5, 1], [0.5, 0], [1, 0]] } ] })");
  anim.addClip(&c);
  EXPECT_TRUE(anim.play("Blink"));
  // 20 frames are 0.33 s, before the step; the next 20 reach 0.67 s, after it.
  frames(20);
  EXPECT_TRUE(fx.activeSelf());
  frames(20);
  EXPECT_FALSE(fx.activeSelf());
}

TEST_F(AnimTest, EventsFireOnceAtTheirTime) {
  // The events are listed out of time order on purpose, yet must fire by time. With no curves to
  // measure, the clip states its length.
  AnimationClip& c = makeClip("Medal", R"({ "length": 1, "events": [
      { "time": 0.5, "function": "MedalActive" }, { "time": 0, "function": "Step", "arg": 1 },
      { "time": 1, "function": "Step", "arg": 2 } ] })");
  anim.setClip(&c);
  anim.play();
  // 29 frames end at about 0.483 s, just short of the event at 0.5.
  frames(29);
  EXPECT_EQ(panel.heard,
            (std::vector<std::string>{"Step1"}));  // the event at 0 fires on the first step
  frames(1);
  EXPECT_EQ(panel.heard.back(), "MedalActive@29");  // frame 29 ends at 0.5 s
  // Runs to 1.5 s, so the event placed exactly at the clip's end must fire, and fire once.
  frames(60);
  EXPECT_EQ(panel.heard, (std::vector<std::string>{"Step1", "MedalActive@29", "Step2"}));
}

TEST_F(AnimTest, LoopedEventsFireOncePerPass) {
  AnimationClip& c = makeClip("Walk", R"({ "length": 1, "wrap": "Loop", "events": [
      { "time": 0, "function": "Step", "arg": 0 }, { "time": 0.25, "function": "Ping" } ] })");
  anim.setClip(&c);
  anim.play();
  // Ping falls at 0.25, 1.25 and 2.25 s, so both events are due three times.
  frames(150);  // 2.5 s: passes start at 0, 1 and 2
  EXPECT_TRUE(anim.isPlaying());
  EXPECT_EQ(count(panel.heard, "Step0"), 3);
  EXPECT_EQ(count(panel.heard, "Ping"), 3);

  // one long step over several passes still fires each pass
  panel.heard.clear();
  // This step runs from 2.5 s to 4.5 s and crosses Ping at 3.25 and 4.25, hence two calls.
  world.step(2.f);
  EXPECT_EQ(count(panel.heard, "Ping"), 2);
}

TEST_F(AnimTest, EventWithoutAReceiverLogsAnError) {
  AnimationClip& c = makeClip(
      "Orphan", R"({ "length": 0.2, "events": [ { "time": 0.1, "function": "NoSuchOp" } ] })");
  anim.setClip(&c);
  // The clip parsed without complaint: a function name is matched to a receiver only when the
  // event fires. The single error must name both the function and the object.
  log::Capture capture;
  anim.play();
  frames(20);
  EXPECT_EQ(capture.count(LogLevel::Error), 1);
  EXPECT_TRUE(capture.contains("NoSuchOp"));
  EXPECT_TRUE(capture.contains("Popup"));
}

TEST_F(AnimTest, CrossFadeMovesWeightsOverItsDuration) {
  // Both clips hold a constant x, 0 for Left and 10 for Right, so the blended x is simply ten
  // times Right's weight.
  AnimationClip& left = makeClip(
      "Left",
      R"({ "wrap": "Loop", "curves": [ { "property": "position.x", "keys": [[0, 0], [1, 0]] } ] })");
  AnimationClip& right = makeClip(
      "Right",
      R"({ "wrap": "Loop", "curves": [ { "property": "position.x", "keys": [[0, 10], [1, 10]] } ] })");
  anim.addClip(&left);
  anim.addClip(&right);
  anim.play("Left");
  frames(5);
  EXPECT_TRUE(anim.crossFade("Right", 0.5f));
  // 15 frames are 0.25 s of a 0.5 s fade: each weight is 0.5 and x is 5.
  frames(15);
  EXPECT_NEAR(anim.weight("Left"), 0.5f, 1e-3f);
  EXPECT_NEAR(anim.weight("Right"), 0.5f, 1e-3f);
  EXPECT_NEAR(obj.node().localPosition().x, 5.f, 0.01f);
  frames(15);
  EXPECT_FALSE(anim.isPlaying("Left"));
  EXPECT_FLOAT_EQ(anim.weight("Right"), 1.f);
  EXPECT_FLOAT_EQ(obj.node().localPosition().x, 10.f);
  EXPECT_NEAR(anim.time("Right"), 0.5f, 1e-3f);  // it started with the fade

  // cross-fading to what already plays keeps its time
  anim.crossFade("Right", 0.2f);
  // Had the clip been restarted, its time would now be a single frame instead of 0.5 s plus one.
  frames(1);
  EXPECT_NEAR(anim.time("Right"), 0.5f + kDt, 1e-3f);
}

TEST_F(AnimTest, PlayerWrapModeOverridesTheClip) {
  AnimationClip& c = makeClip("Swing", R"({ "length": 0.5, "wrap": "Loop" })");
  anim.addClip(&c);
  // Once on the player beats the clip's own Loop. Default, set further down, lets the clip's mode
  // count again, so the same 31 frames end differently.
  anim.wrapMode = WrapMode::Once;
  anim.play("Swing");
  // 31 frames are about 0.517 s, one frame past the 0.5 s length.
  frames(31);
  EXPECT_FALSE(anim.isPlaying());
  anim.wrapMode = WrapMode::Default;
  anim.play("Swing");
  frames(31);
  EXPECT_TRUE(anim.isPlaying("Swing"));
  EXPECT_FLOAT_EQ(anim.length("Swing"), 0.5f);
  EXPECT_FLOAT_EQ(anim.length("Nothing"), 0.f);
  log::Capture capture;
  EXPECT_FALSE(anim.play("Nothing"));
  EXPECT_EQ(capture.count(LogLevel::Warning), 1);
}

TEST_F(AnimTest, PlayAutomaticallyRestartsTheDefaultClipWhenEnabled) {
  AnimationClip& c =
      makeClip("Pop", R"({ "curves": [ { "property": "scale.y", "keys": [[0, 0], [0.5, 1]] } ] })");
  SceneObject& popup = world.create("Score");
  // The object is off while it is set up, so that the clip is already in place when the Animation
  // is enabled and starts by itself.
  popup.setActive(false);
  Animation& a = popup.addComponent<Animation>();
  a.setClip(&c);
  popup.setActive(true);
  frames(10);
  EXPECT_TRUE(a.isPlaying());
  popup.setActive(false);  // back in the pool mid-way
  popup.setActive(true);
  // Ten frames had brought the clip to about 0.17 s; enabling the object again must start from 0
  // and not resume.
  EXPECT_NEAR(a.time("Pop"), 0.f, 1e-6f);
  frames(1);
  // The curve climbs from 0 to 1 in 0.5 s, which is 2 per second, so one frame gives 2/60, about
  // 0.033.
  EXPECT_NEAR(popup.node().localScale().y, 2 * kDt, 1e-3f);
}

TEST(AnimationClip, BadClipsNameTheFileThePlaceAndWhatWasExpected) {
  // Without the registration, the Panel cases would fail on an unknown component type before
  // reaching the channel or field they are meant to test.
  registerType<Panel>();
  struct Case {
    const char* json;
    const char* where;
    const char* what;
  };
  // Each case holds one mistake. The error text must contain both the path to the place inside the
  // JSON and a hint at what was expected, so changes to the parser's wording show up here.
  for (auto [json, where, what] : {
           Case{R"([1, 2])", "test.json: /", "expected a clip"},
           Case{R"({"curve": []})", "/curve", "unknown key"},
           Case{R"({"wrap": "Sometimes"})", "/wrap", "Once, Loop"},
           Case{R"({"curves": [{"property": "position.w", "keys": [[0, 1]]}]})",
                "/curves/0/property", "position.x"},
           Case{R"({"curves": [{"property": "Nope.color.a", "keys": [[0, 1]]}]})",
                "/curves/0/property", "unknown component type \"Nope\""},
           Case{R"({"curves": [{"property": "Panel.tint.q", "keys": [[0, 1]]}]})",
                "/curves/0/property", "channel"},
           Case{R"({"curves": [{"property": "Panel.heard", "keys": [[0, 1]]}]})",
                "/curves/0/property", "unknown field"},
           Case{R"({"curves": [{"property": "scale.x", "keys": [[1, 1], [0, 2]]}]})",
                "/curves/0/keys/1/0", "time order"},
           Case{R"({"curves": [{"property": "scale.x", "keys": [[0, "big"]]}]})",
                "/curves/0/keys/0/1", "a number"},
           Case{R"({"curves": [{"property": "scale.x"}]})", "/curves/0/keys", "expected keys"},
           Case{R"({"length": 1, "events": [{"time": 2, "function": "Ping"}]})", "/events",
                "past the clip's length"},
           Case{R"({"events": [{"time": 0.5}]})", "/events/0/function", "name of an operation"},
           Case{R"({"events": [{"time": -1, "function": "Ping"}]})", "/events/0/time", "0 or more"},
       }) {
    // Prints the case's JSON with a failure, which is how to tell which case it was.
    SCOPED_TRACE(json);
    try {
      AnimationClip::fromJson("Bad", Json::parse(json), "test.json");
      // Reached only when nothing was thrown. It records a failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find(where), std::string::npos) << m;
      EXPECT_NE(m.find(what), std::string::npos) << m;
    }
  }
}

TEST(AnimationClip, LoadedByNameFromTheContentFolder) {
  namespace fs = std::filesystem;
  // The process id keeps test runs in parallel processes out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("anim_clips_" + std::to_string(::getpid()));
  fs::create_directories(dir / "clips");
  // The stream is a temporary: it is closed at the end of the statement, so the file is complete
  // before findAsset reads it.
  std::ofstream(dir / "clips" / "Wobble.json")
      << R"({"wrap": "Loop", "curves": [{"property": "rotation.z", "keys": [[0, 0], [0.5, 10], [1, 0]]}]})";
  std::ofstream(dir / "clips" / "Broken.json")
      << R"({"curves": [{"property": "scale.x", "keys": [[0, 1], )";
  // The content root is shared state, so it is saved here and put back at the end.
  std::string oldRoot = content::root();
  content::setRoot(dir.string());
  AnimationClip* w = AnimationClip::findAsset("Wobble");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->wrap, WrapMode::Loop);
  EXPECT_FLOAT_EQ(w->length, 1.f);
  EXPECT_EQ(AnimationClip::findAsset("Wobble"), w);  // read once
  {
    // The three lookups below each return null and log one error; none of them throws.
    log::Capture capture;
    EXPECT_EQ(AnimationClip::findAsset("Broken"), nullptr);
    EXPECT_EQ(AnimationClip::findAsset("Missing"), nullptr);
    EXPECT_EQ(AnimationClip::findAsset("../Wobble"), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error), 3);
    EXPECT_TRUE(capture.contains("Broken.json"));
    EXPECT_TRUE(capture.contains("no animation clip named \"Missing\""));
  }
  content::setRoot(oldRoot);
  fs::remove_all(dir);
}

// The animator is set up by a member initialiser, which runs after the AnimTest base is complete,
// so the world exists and the animation types are registered by then.
struct AnimatorTest : AnimTest {
  Animator& animator = setUpAnimator();
  Animator& setUpAnimator() {
    // The three clips hold x at 0, 5 and -5, so x() alone tells which state is showing.
    makeClip(
        "Idle",
        R"({ "length": 1, "curves": [ { "property": "position.x", "keys": [[0, 0], [1, 0]] } ] })");
    makeClip(
        "Attack",
        R"({ "length": 0.5, "curves": [ { "property": "position.x", "keys": [[0, 5], [0.5, 5]] } ] })");
    makeClip(
        "Die",
        R"({ "length": 0.5, "curves": [ { "property": "position.x", "keys": [[0, -5], [0.5, -5]] } ] })");
    SceneObject& o = world.create("Boss");
    // States and transitions are filled in while the object is off; switching it on at the end
    // starts the animator, which the test expects in the first state, Idle.
    o.setActive(false);
    Animator& a = o.addComponent<Animator>();
    auto st = [](const char* n, bool loop) {
      AnimatorState s;
      s.name = n;
      s.clip.name = n;
      // Finds the clip that makeClip registered above, so no file is needed.
      s.clip.ptr = AnimationClip::findAsset(n);
      s.loop = loop;
      return s;
    };
    a.states = {st("Idle", true), st("Attack", false), st("Die", false)};
    // Each entry reads from, to, trigger, fade time. An empty trigger makes an exit transition,
    // taken once the state's clip has played through, and "Any" matches whatever state is current.
    a.transitions = {
        {"Idle", "Attack", "attack", 0}, {"Attack", "Idle", "", 0.1f}, {"Any", "Die", "die", 0}};
    o.setActive(true);
    return a;
  }
  float x() const { return animator.node().localPosition().x; }
};

TEST_F(AnimatorTest, TriggersSwitchStatesAndExitTransitionsReturn) {
  EXPECT_EQ(animator.currentState(), "Idle");
  frames(2);
  animator.SetTrigger("attack");
  // One frame is enough to take the transition, use up the trigger and, with a fade time of 0,
  // show the new pose in full.
  frames(1);
  EXPECT_EQ(animator.currentState(), "Attack");
  EXPECT_FALSE(animator.isTriggerSet("attack"));  // used up
  EXPECT_FLOAT_EQ(x(), 5.f);
  frames(31);  // the attack has played through: back to idle over 0.1 s
  // currentState names the target as soon as the fade begins. The pose still needs the 0.1 s,
  // about 6 frames, which the next 7 frames cover.
  EXPECT_EQ(animator.currentState(), "Idle");
  frames(7);
  EXPECT_FLOAT_EQ(x(), 0.f);

  // a trigger no transition of this state uses waits for one that does
  animator.SetTrigger("nothing");
  animator.SetTrigger("die");
  frames(1);
  EXPECT_EQ(animator.currentState(), "Die");
  EXPECT_TRUE(animator.isTriggerSet("nothing"));
  frames(60);
  EXPECT_EQ(animator.currentState(), "Die");  // no way out, and it holds its last pose
  EXPECT_FLOAT_EQ(x(), -5.f);
  animator.ResetTrigger("nothing");
  EXPECT_FALSE(animator.isTriggerSet("nothing"));
  // Play goes to a state directly, even from Die, which has no transition out; an unknown name
  // gives false.
  EXPECT_TRUE(animator.Play("Idle"));
  EXPECT_FALSE(animator.Play("Nowhere"));
}

}  // namespace

namespace {

TEST_F(AnimTest, PropertyCurvesWorkWithAndWithoutARegisteredAccessor) {
  AnimationClip& c = makeClip(
      "Glow", R"({ "curves": [ { "property": "Panel.glow", "keys": [[0, 0], [1, 4]] } ] })");
  anim.setClip(&c);
  anim.play();
  // The curve rises by 4 per second: 0.5 s gives 2 here, and 15 frames, 0.25 s, give 1 for the
  // second clip.
  frames(30);
  EXPECT_NEAR(panel.glow(), 2.f, 0.01f);  // through the property's JSON form
  registerClipField<&Panel::glow, &Panel::setGlow>("glow");
  // Both routes give the same values, so without this check a failed registration would go
  // unnoticed.
  ASSERT_NE(findClipField(typeOf<Panel>(), "glow"), nullptr);
  // A new clip under a new name, parsed after the accessor was registered, so nothing resolved for
  // the first clip is reused.
  AnimationClip& again = makeClip(
      "Glow2", R"({ "curves": [ { "property": "Panel.glow", "keys": [[0, 0], [1, 4]] } ] })");
  anim.addClip(&again);
  anim.play("Glow2");
  frames(15);
  EXPECT_NEAR(panel.glow(), 1.f, 0.01f);  // through the accessor
}

// the contract with scene files: players and sources are set up by name like any component
TEST(AnimationScene, PlayersAndSourcesLoadFromSceneJson) {
  // There is no fixture here to register the component types, and the scene JSON refers to them by
  // name. The clip below must likewise exist before the objects are built.
  registerAnimTypes();
  makeClip(
      "SceneSpin",
      R"({ "wrap": "Loop", "curves": [ { "property": "rotation.y", "keys": [[0, 0], [1, 90]] } ] })");
  World world;
  Json doc = Json::parse(R"({ "objects": [ { "name": "Boss", "components": [
      { "type": "Animation", "clip": "SceneSpin", "clips": ["SceneSpin"], "wrapMode": "Loop" },
      { "type": "Animator", "defaultState": "Spin",
        "states": [ { "name": "Spin", "clip": "SceneSpin" } ],
        "transitions": [ { "from": "Any", "to": "Spin", "trigger": "again", "duration": 0.2 } ] } ] } ] })");
  auto roots = buildObjects(world, doc, "boss.json");
  ASSERT_EQ(roots.size(), 1u);
  auto* a = roots[0]->getComponent<Animation>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->wrapMode, WrapMode::Loop);
  // No frame has been stepped: building the objects is enough to start automatic play and to enter
  // the animator's default state.
  EXPECT_TRUE(a->isPlaying("SceneSpin"));
  auto* m = roots[0]->getComponent<Animator>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->currentState(), "Spin");

  // A clip name that cannot be resolved rejects the scene with a ContentError naming the file and
  // the field, whereas play() with an unknown name only warns and returns false.
  Json bad = Json::parse(R"({ "objects": [ { "name": "Boss", "components": [
      { "type": "Animation", "clip": "NoSuchClip" } ] } ] })");
  log::Capture capture;
  try {
    buildObjects(world, bad, "bad.json");
    ADD_FAILURE() << "accepted";
  } catch (const ContentError& e) {
    std::string msg = e.what();
    EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find("clip"), std::string::npos) << msg;
  }
}

}  // namespace
