// Clocks, delayed and repeating calls, and timed sequences.
#include "Probes.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "engine/core/SequenceRunner.h"
#include "engine/reflect/TypeOf.h"

#include <gtest/gtest.h>

using namespace engine;
using probes::Recorder;

namespace {

// Steps a fresh world by chosen frame times and checks what clocks, delayed calls and sequences
// have done after each stretch. Only run() moves time on, so due times are counted in frames: at
// the default 0.1 s, a call due after 0.25 s is still open after two frames and made in the third.
// Recorder counts its Ping calls, and SeqHost notes a step after each wait it has passed.
struct TimeTest : ::testing::Test {
  TimeTest() { probes::registerAll(); }
  World world;
  void run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) world.step(dt);
  }
};

TEST_F(TimeTest, ClocksScaleAndTheStageClockResetsOnUnload) {
  run(10);
  world.clock().setTimeScale(0.5f);
  run(10);
  // 10 * 0.1 at full scale plus 10 * 0.1 * 0.5 gives 1.5; the unscaled clock counts the full 2.0.
  EXPECT_NEAR(world.clock().time(), 1.5, 1e-6);
  EXPECT_NEAR(world.clock().unscaledTime(), 2.0, 1e-6);
  world.unloadScene();
  EXPECT_NEAR(world.clock().stageTime(), 0.0, 1e-9);
  run(2);
  // The scale of 0.5 outlives the unload, so two frames add 0.1 and not 0.2.
  EXPECT_NEAR(world.clock().stageTime(), 0.1, 1e-6);
}

TEST_F(TimeTest, PhysicsStepsStopWhileTheTimeScaleIsZero) {
  world.clock().setFixedDeltaTime(0.02f);
  run(5);  // 0.5 s
  double fixed = world.clock().fixedTime();
  EXPECT_NEAR(fixed, 0.5, 1e-6);
  world.clock().setTimeScale(0);
  run(5);
  EXPECT_NEAR(world.clock().fixedTime(), fixed, 1e-9);
}

TEST_F(TimeTest, DelayedCallRunsOnceAfterItsDelay) {
  Recorder& r = world.create("A").addComponent<Recorder>();
  r.invoke("Ping", 0.25f);
  run(2);
  EXPECT_EQ(r.calls, 0);
  run(1);
  EXPECT_EQ(r.calls, 1);
  run(5);
  EXPECT_EQ(r.calls, 1);
}

TEST_F(TimeTest, RepeatingCallAndCancellation) {
  Recorder& r = world.create("A").addComponent<Recorder>();
  r.invokeRepeating("Ping", 0.1f, 0.2f);
  // Ending at 0.6 s, midway between the calls due at 0.5 and 0.7, keeps rounding from changing the
  // count.
  run(6);  // due at 0.1, 0.3, 0.5
  EXPECT_EQ(r.calls, 3);
  EXPECT_TRUE(r.isInvoking("Ping"));
  r.cancelInvoke("Ping");
  EXPECT_FALSE(r.isInvoking("Ping"));
  run(5);
  EXPECT_EQ(r.calls, 3);
}

TEST_F(TimeTest, CancelAllStopsEveryCallOfThatComponentOnly) {
  Recorder& a = world.create("A").addComponent<Recorder>();
  Recorder& b = world.create("B").addComponent<Recorder>();
  a.invoke("Ping", 0.1f);
  // A single and a repeating call share one name; cancelling without a name must clear both.
  a.invokeRepeating("Ping", 0.1f, 0.1f);
  b.invoke("Ping", 0.1f);
  a.cancelInvoke();
  run(3);
  EXPECT_EQ(a.calls, 0);
  EXPECT_EQ(b.calls, 1);
}

TEST_F(TimeTest, CallOfADestroyedComponentIsDropped) {
  SceneObject& o = world.create("A");
  o.addComponent<Recorder>().invoke("Ping", 0.1f);
  world.destroyNow(o);
  log::Capture logs;
  run(3);
  EXPECT_EQ(logs.count(LogLevel::Error), 0);
}

TEST_F(TimeTest, UnknownOperationIsOneClearError) {
  log::Capture logs;
  Recorder& r = world.create("Ship").addComponent<Recorder>();
  r.invoke("Nope", 0.1f);
  EXPECT_TRUE(logs.contains("Recorder on \"Ship\" has no operation \"Nope\""));
  EXPECT_FALSE(r.isInvoking());
}

class SeqHost : public Behaviour {
  ENGINE_COMPONENT(SeqHost, Behaviour)
 public:
  std::vector<std::string> steps;
  Sequence waits() {
    steps.push_back("begin");
    co_await nextFrame();
    steps.push_back("frame");
    co_await seconds(0.3);
    steps.push_back("seconds");
    co_await realSeconds(0.2);
    steps.push_back("real");
    co_await endOfFrame();
    steps.push_back("end");
  }
  Sequence inner() {
    steps.push_back("inner");
    co_await seconds(0.2);
    steps.push_back("inner done");
  }
  Sequence outer() {
    co_await inner();
    steps.push_back("outer done");
  }
};

// The component macro declares describe, so it needs a body even with no fields to register.
void SeqHost::describe(Describe<SeqHost>&) {}

TEST_F(TimeTest, SequenceRunsToItsFirstWaitAtOnceThenResumesAtEachWait) {
  auto& s = world.create("A").addComponent<SeqHost>();
  s.startSequence(s.waits());
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin"}));
  run(1);
  EXPECT_EQ(s.steps.back(), "frame");
  // The wait began at 0.1 s and ends at 0.4 s, so frames two and three change nothing.
  run(2);
  EXPECT_EQ(s.steps.back(), "frame");
  run(1);  // 0.3 s after the wait began
  EXPECT_EQ(s.steps.back(), "seconds");
  world.clock().setTimeScale(0);  // real seconds go on
  // Two frames cover the 0.2 real seconds, and the end-of-frame wait finishes within the second of
  // them.
  run(2);
  EXPECT_EQ(s.steps.back(), "end");
  EXPECT_EQ(world.sequences().size(), 0u);
}

TEST_F(TimeTest, AwaitingASequenceRunsItToItsEnd) {
  auto& s = world.create("A").addComponent<SeqHost>();
  s.startSequence(s.outer());
  EXPECT_EQ(s.steps, (std::vector<std::string>{"inner"}));
  // The outer sequence goes on in the same frame in which the inner one ends.
  run(2);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(TimeTest, SequenceStopsWhenStoppedOrItsObjectIsDeactivated) {
  SceneObject& o = world.create("A");
  auto& s = o.addComponent<SeqHost>();
  SequenceHandle h = s.startSequence(s.waits());
  s.stopSequence(h);
  EXPECT_FALSE(world.sequences().running(h));
  s.startSequence(s.waits());
  o.setActive(false);
  o.setActive(true);
  run(10);
  // Each start ran to its first wait, and switching the object back on resumes neither.
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin", "begin"}));
}

TEST_F(TimeTest, DisablingTheComponentDoesNotStopItsSequence) {
  auto& s = world.create("A").addComponent<SeqHost>();
  s.startSequence(s.waits());
  s.setEnabled(false);
  run(1);
  EXPECT_EQ(s.steps.back(), "frame");
}

}  // namespace
