// The tween library: timing, eases, relative tweens adding up, kills, unscaled time, 0-second
// tweens, generic component targets and targets that are destroyed mid-way.
#include "engine/anim/Tween.h"
#include "engine/core/Clock.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kDt = 1 / 60.f;

// a stand-in for the UI room's image: a colour behind a getter and setter, and a size field
struct Swatch : Component {
  ENGINE_COMPONENT(Swatch, Component)
 public:
  Color color() const { return color_; }
  void setColor(Color c) {
    color_ = c;
    ++writes;
  }
  vec2 size{100, 50};
  int writes = 0;
  int completions = 0;
  void Done() { ++completions; }

 private:
  Color color_{1, 1, 1, 1};
};
void Swatch::describe(Describe<Swatch>& d) {
  d.field("size", &Swatch::size).call("Done", &Swatch::Done);
}

// starts a tween from inside a frame and records what the node showed in onLateFrame
struct Starter : Behaviour {
  ENGINE_COMPONENT(Starter, Behaviour)
 public:
  float seenInLateFrame = -1;
  bool started = false;
  void onFrame() override {
    if (!started) tween::localMoveX(node(), 5, 0);
    started = true;
  }
  void onLateFrame() override { seenInLateFrame = node().localPosition().x; }
};
void Starter::describe(Describe<Starter>&) {}

struct TweenTest : ::testing::Test {
  World world;
  SceneObject& obj = world.create("Thing");
  Node& node = obj.node();
  Tweens& tweens = Tweens::of(world);

  void frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
  float y() const { return node.localPosition().y; }
};

TEST_F(TweenTest, AbsoluteMoveFollowsTheDefaultEaseToItsEnd) {
  node.setLocalPosition({0, 10, 0});
  tween::localMoveY(node, 20, 1.f);
  frames(30);  // half way: out-quad gives 0.75
  EXPECT_NEAR(y(), 17.5f, 0.01f);
  EXPECT_EQ(tweens.count(), 1);
  frames(30);
  EXPECT_FLOAT_EQ(y(), 20.f);
  EXPECT_EQ(tweens.count(), 0);
  EXPECT_FLOAT_EQ(node.localPosition().x, 0.f);  // one axis only
}

TEST_F(TweenTest, ZeroSecondTweenLandsAtTheNextStep) {
  node.setLocalPosition({0, 3, 0});
  tween::localMoveY(node, -800, 0).relative();
  EXPECT_FLOAT_EQ(y(), 3.f);  // not yet: the library has not stepped
  world.step(kDt);
  EXPECT_FLOAT_EQ(y(), -797.f);
  EXPECT_EQ(tweens.count(), 0);
}

TEST_F(TweenTest, ZeroSecondTweenMadeInAFrameLandsBeforeThatFrameIsDrawn) {
  Starter& s = obj.addComponent<Starter>();
  world.step(kDt);
  EXPECT_FLOAT_EQ(s.seenInLateFrame, 0.f);  // the tween library steps after onLateFrame
  EXPECT_FLOAT_EQ(node.localPosition().x, 5.f);
}

TEST_F(TweenTest, RelativeTweensOnOneTargetAddUp) {
  node.setLocalPosition({0, 100, 0});
  tween::localMoveY(node, 700, 0.25f).relative();
  frames(5);
  tween::localMoveY(node, -500, 0.2f).relative().ease(Ease::InOutCubic);  // starts mid-way
  frames(30);
  EXPECT_NEAR(y(), 300.f, 1e-3f);

  // three steps down and three back up return to the start
  for (int i = 0; i < 3; ++i) tween::localMoveY(node, -800, 0).relative();
  world.step(kDt);
  EXPECT_NEAR(y(), -2100.f, 1e-3f);
  for (int i = 0; i < 3; ++i) {
    tween::localMoveY(node, 800, 0.3f).relative().ease("in-out-cubic");
    frames(9);
  }
  frames(20);
  EXPECT_NEAR(y(), 300.f, 1e-2f);
}

TEST_F(TweenTest, AbsoluteTweenReadsItsStartAfterItsDelay) {
  node.setLocalPosition({0, 0, 0});
  tween::localMoveY(node, 10, 0.5f).delay(1.f).ease(Ease::Linear);
  frames(30);
  EXPECT_FLOAT_EQ(y(), 0.f);
  node.setLocalPosition({0, 4, 0});  // moved during the delay: the tween starts from here
  frames(30);                        // 1.0 s: just started
  EXPECT_NEAR(y(), 4.f, 1e-3f);
  frames(15);
  EXPECT_NEAR(y(), 7.f, 1e-3f);
  frames(15);
  EXPECT_FLOAT_EQ(y(), 10.f);
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndKillCompleteLandsAtTheEnd) {
  SceneObject& other = world.create("Other");
  int completed = 0, otherCompleted = 0;
  tween::localMoveY(node, 10, 1.f).onComplete([&] { ++completed; });
  tween::scale(node, 2.f, 1.f).onComplete([&] { ++completed; });
  tween::localMoveY(other.node(), 10, 0.5f).onComplete([&] { ++otherCompleted; });
  frames(15);
  float held = y();
  EXPECT_GT(held, 0.f);
  EXPECT_EQ(tween::kill(obj), 2);
  frames(60);
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(y(), held);    // stays where it was stopped
  EXPECT_EQ(otherCompleted, 1);  // another object's tween is untouched

  TweenRef t = tween::localMoveY(node, 50, 1.f).onComplete([&] { ++completed; });
  frames(10);
  EXPECT_EQ(tweens.kill(obj, /*complete*/ true), 1);
  EXPECT_FLOAT_EQ(y(), 50.f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.isAlive());
  t.kill(true);  // a stale handle does nothing
  t.delay(2).ease(Ease::InBack);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTheTimeScaleIsZero) {
  world.clock().setTimeScale(0);
  SceneObject& scaled = world.create("Scaled");
  bool done = false;
  tween::localMoveX(node, 1, 0.5f).unscaled().onComplete([&] { done = true; });
  tween::localMoveX(scaled.node(), 1, 0.5f);
  frames(29);
  EXPECT_FALSE(done);
  frames(1);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(node.localPosition().x, 1.f);
  EXPECT_FLOAT_EQ(scaled.node().localPosition().x, 0.f);  // frozen with the game
  world.clock().setTimeScale(1);
  frames(30);
  EXPECT_FLOAT_EQ(scaled.node().localPosition().x, 1.f);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
  SceneObject& doomed = world.create("Doomed");
  Swatch& sw = doomed.addComponent<Swatch>();
  int completed = 0;
  tween::localMoveY(doomed.node(), 10, 1.f).onComplete([&] { ++completed; });
  tween::alpha<&Swatch::color, &Swatch::setColor>(sw, 0, 1.f).onComplete([&] { ++completed; });
  frames(10);
  world.destroyNow(doomed);
  log::Capture capture;
  frames(70);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens.count(), 0);
  EXPECT_EQ(capture.count(LogLevel::Error), 0);
}

TEST_F(TweenTest, CompletionCallsOnlyWhileItsOwnerLives) {
  SceneObject& ownerObj = world.create("Owner");
  Swatch& owner = ownerObj.addComponent<Swatch>();
  int called = 0;
  tween::localMoveY(node, 1, 0.2f).onComplete(owner, [&] { ++called; });
  tween::localMoveY(node, 1, 0.2f).onCompleteCall(owner, "Done");
  frames(15);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(owner.completions, 1);

  tween::localMoveY(node, 2, 0.2f).onComplete(owner, [&] { ++called; });
  world.destroyNow(ownerObj);
  frames(15);
  EXPECT_EQ(called, 1);
  EXPECT_FLOAT_EQ(y(), 2.f);  // the tween itself still ran: its target is another object
}

TEST_F(TweenTest, CompletionCanChainTheNextStepAsATimer) {
  // "timer t": a relative move by 0 that only waits, then the next step starts
  node.setLocalPosition({3, 0, 0});
  float fadeStartedAt = -1;
  tween::localMoveX(node, 0, 0.3f).relative().unscaled().onComplete([&] {
    fadeStartedAt = static_cast<float>(world.clock().unscaledTime());
    tween::localMoveY(node, 1, 0).unscaled();
  });
  world.clock().setTimeScale(0);
  frames(18);
  EXPECT_NEAR(fadeStartedAt, 0.3f, 1e-4f);
  EXPECT_FLOAT_EQ(node.localPosition().x, 3.f);
  EXPECT_FLOAT_EQ(y(), 1.f);  // a 0-second tween made in a completion lands in the same step
}

TEST_F(TweenTest, GenericTargetsDriveOnlyTheirChannels) {
  Swatch& sw = obj.addComponent<Swatch>();
  sw.setColor({0.2f, 0.4f, 0.6f, 1});
  tween::alpha<&Swatch::color, &Swatch::setColor>(sw, 0, 0.5f).ease(Ease::Linear);
  tween::channel<&Swatch::size>(sw, 0, 920, 0.5f);
  frames(15);
  EXPECT_NEAR(sw.color().a, 0.5f, 1e-3f);
  frames(15);
  EXPECT_EQ(sw.color(), Color(0.2f, 0.4f, 0.6f, 0));
  EXPECT_EQ(sw.size, vec2(920, 50));

  tween::color<&Swatch::color, &Swatch::setColor>(sw, Color(1, 0, 0, 1), 0.2f).ease(Ease::OutCubic);
  tween::value<&Swatch::size>(sw, vec2(0, 79), 0);
  frames(12);
  EXPECT_EQ(sw.color(), Color(1, 0, 0, 1));
  EXPECT_EQ(sw.size, vec2(0, 79));
}

TEST_F(TweenTest, OverlappingRelativeTurnsSpinSteadily) {
  // a new -2 degree turn over 0.1 s each frame: about 2 degrees per frame once they overlap
  vec3 facing(0, 0, 1);
  for (int i = 0; i < 120; ++i) {
    tween::rotateAbout(node, facing, -2, 0.1f).relative();
    world.step(kDt);
  }
  frames(10);  // the last ones finish
  quat expected = angleAxis(-240, facing);
  EXPECT_NEAR(std::abs(glm::dot(node.localRotation(), expected)), 1.f, 1e-4f);

  // an absolute turn goes to the angle about the axis, whatever it was
  node.setLocalRotation(angleAxis(30, facing));
  tween::rotateAbout(node, facing, 90, 0.5f);
  frames(31);
  EXPECT_NEAR(std::abs(glm::dot(node.localRotation(), angleAxis(90, facing))), 1.f, 1e-5f);
}

TEST_F(TweenTest, UnknownEaseNameWarnsAndKeepsTheDefault) {
  log::Capture capture;
  node.setLocalPosition({0, 0, 0});
  tween::localMoveY(node, 1, 1).ease("in-out-wobble");
  EXPECT_EQ(capture.count(LogLevel::Warning), 1);
  EXPECT_TRUE(capture.contains("in-out-wobble"));
  frames(30);
  EXPECT_NEAR(y(), 0.75f, 0.01f);
}

TEST_F(TweenTest, BadDurationsAreTreatedAsZero) {
  tween::localMoveY(node, 7, -3.f);
  tween::localMoveX(node, 2, std::numeric_limits<float>::quiet_NaN());
  world.step(kDt);
  EXPECT_FLOAT_EQ(y(), 7.f);
  EXPECT_FLOAT_EQ(node.localPosition().x, 2.f);
}

}  // namespace
