// Objects, activation along the hierarchy, cloning, destruction and handles.
#include "Probes.h"

#include "engine/core/Log.h"
#include "engine/reflect/Type.h"

#include <gtest/gtest.h>

using namespace engine;
using probes::journal;
using probes::Recorder;

namespace {

// These tests act on a World directly and read the outcome from two places: the state of the
// objects, and the shared journal, where a Recorder leaves one "label.event" line for each
// lifecycle call. The journal outlives a single test, so the constructor empties it after
// registering the probe types. The recorder() helper sets the label only after addComponent
// returns. On an active object create and enable have then already run under the default label
// "r", which is why tests that compare whole journals clear it after their setup.
struct WorldTest : ::testing::Test {
  WorldTest() {
    probes::registerAll();
    journal().clear();
  }
  World world;
  Recorder& recorder(SceneObject& o, const std::string& label) {
    auto& r = o.addComponent<Recorder>();
    r.label = label;
    return r;
  }
};

TEST_F(WorldTest, LifecycleRunsCreateEnableThenStartBeforeTheFirstFrame) {
  SceneObject& o = world.create("A");
  Recorder& r = o.addComponent<Recorder>();
  // Create and enable run inside addComponent itself, before any step; start has to wait for the
  // first step.
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.create", "r.enable"}));
  world.step(1 / 60.f);
  EXPECT_EQ(journal().back(), "r.start");
  EXPECT_EQ(r.frames, 1);
  world.step(1 / 60.f);
  EXPECT_EQ(r.frames, 2);
}

TEST_F(WorldTest, ObjectRunsOnlyWhileItAndEveryParentAreActive) {
  SceneObject& parent = world.create("P");
  SceneObject& child = world.create("C", &parent.node());
  Recorder& r = recorder(child, "c");
  // Drops the "r.create" and "r.enable" lines from the setup, so the exact comparison below sees
  // only what setActive causes.
  journal().clear();
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(journal(), (std::vector<std::string>{"c.disable"}));
  // With the parent already off, the child's own flag changes nothing that runs. Turning the
  // parent on again then leaves the child held back by that flag, so no enable is written until
  // child.setActive(true).
  child.setActive(false);
  parent.setActive(true);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(journal().size(), 1u);  // nothing changed for the child
  child.setActive(true);
  EXPECT_EQ(journal().back(), "c.enable");
  world.step(1 / 60.f);
  EXPECT_EQ(r.frames, 1);
}

TEST_F(WorldTest, CreatedInactiveWakesOnFirstActivation) {
  SceneObject& parent = world.create("P");
  parent.setActive(false);
  SceneObject& child = world.create("C", &parent.node());
  // Under an inactive parent addComponent holds back even create. The label is therefore set in
  // time, and the later lines read "c." instead of "r.".
  recorder(child, "c");
  EXPECT_TRUE(journal().empty());
  parent.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"c.create", "c.enable"}));
}

TEST_F(WorldTest, DisabledComponentSkipsFramesButKeepsItsObjectRunning) {
  SceneObject& o = world.create("A");
  Recorder& r = o.addComponent<Recorder>();
  world.step(1 / 60.f);
  r.setEnabled(false);
  world.step(1 / 60.f);
  // The count stays at the 1 from the first step, since the second ran with the component
  // disabled.
  EXPECT_EQ(r.frames, 1);
  EXPECT_TRUE(o.activeInHierarchy());
}

TEST_F(WorldTest, DestroyNowEmptiesRefsAndCallsDisableThenDestroy) {
  SceneObject& o = world.create("A");
  SceneObject& child = world.create("B", &o.node());
  Recorder& r = recorder(child, "b");
  Ref<Recorder> ref(r);
  Ref<SceneObject> objRef(o);
  journal().clear();
  // Destroying the parent takes the child and its component along. From here on only the Refs may
  // be asked: the plain references o, child and r name destroyed objects.
  world.destroyNow(o);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(journal(), (std::vector<std::string>{"b.disable", "b.destroy"}));
  EXPECT_EQ(world.find("A"), nullptr);
  // Going through an empty Ref throws instead of handing out a null pointer.
  EXPECT_THROW(ref->Ping(), MissingReference);
}

TEST_F(WorldTest, DestroyWaitsForTheEndOfTheFrameOrTheDelay) {
  SceneObject& a = world.create("A");
  SceneObject& b = world.create("B");
  Ref<SceneObject> ra(a), rb(b);
  world.destroy(a);
  // The first 0.1 s step ends a, which has no delay, but not b. Five more steps bring the clock to
  // about 0.6 s, far enough past 0.5 that rounding in the sum cannot matter.
  world.destroy(b, 0.5f);
  EXPECT_TRUE(ra);
  world.step(0.1f);
  EXPECT_FALSE(ra);
  EXPECT_TRUE(rb);
  for (int i = 0; i < 5; ++i) world.step(0.1f);
  EXPECT_FALSE(rb);
}

TEST_F(WorldTest, SlotReuseNeverRevivesAnOldRef) {
  SceneObject& a = world.create("A");
  Ref<SceneObject> old(a);
  world.destroyNow(a);
  world.sweep();
  SceneObject& b = world.create("B");
  // Proves that the slot really was reused. Without this the check on the old Ref would say
  // nothing about telling two owners of one index apart.
  EXPECT_EQ(b.handle().index, old.handle().index);
  EXPECT_FALSE(old);
}

TEST(Handles, ARefKeptPastItsWorldReadsEmptyInTheNext) {
  probes::registerAll();
  Ref<Recorder> kept;
  {
    World first;
    kept = Ref<Recorder>(first.create("A").addComponent<Recorder>());
    ASSERT_TRUE(kept);
  }
  // The Ref must read empty here, not reach an Inert as if it were a Recorder.
  World second;
  second.create("B").addComponent<probes::Inert>();  // the same slot, another type
  EXPECT_FALSE(kept);
}

TEST_F(WorldTest, CloneCopiesFieldsAndRepointsReferencesInsideTheSubtree) {
  SceneObject& outside = world.create("Outside");
  SceneObject& root = world.create("Ship");
  root.setTag("Enemy");
  SceneObject& gun = world.create("Gun", &root.node());
  gun.node().setLocalPosition({0, 1, 0});
  Recorder& rr = recorder(root, "root");
  Recorder& gr = recorder(gun, "gun");
  // One reference points into the subtree to be cloned and one out of it, so both rules are
  // checked on the same component.
  rr.peer = Ref<Recorder>(gr);
  rr.other = Ref<SceneObject>(outside);
  rr.calls = 7;

  SceneObject& copy = world.clone(root, vec3(5, 0, 0), quat(1, 0, 0, 0));
  EXPECT_EQ(copy.name(), "Ship");
  EXPECT_EQ(copy.tag(), "Enemy");
  ASSERT_EQ(copy.node().childCount(), 1);
  Node& copyGun = *copy.node().child(0);
  // The gun's local (0, 1, 0) under a root placed at (5, 0, 0) gives (5, 1, 0). The y of 1 also
  // shows that the rotation passed to clone is the identity.
  EXPECT_FLOAT_EQ(copyGun.position().x, 5.f);
  EXPECT_FLOAT_EQ(copyGun.position().y, 1.f);
  auto* cr = copy.getComponent<Recorder>();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->calls, 7);
  EXPECT_EQ(cr->peer.get(), copyGun.object().getComponent<Recorder>());  // inside: re-pointed
  EXPECT_EQ(cr->other.get(), &outside);                                  // outside: kept
}

TEST_F(WorldTest, FindsActiveObjectsByTagNameAndPath) {
  SceneObject& stage = world.create("Stage");
  SceneObject& player = world.create("Player", &stage.node());
  player.setTag("Player");
  EXPECT_EQ(world.findWithTag("Player"), &player);
  EXPECT_EQ(world.find("Stage/Player"), &player);
  // A bare name finds an object at any depth, not just among the roots.
  EXPECT_EQ(world.find("Player"), &player);
  player.setActive(false);
  EXPECT_EQ(world.findWithTag("Player"), nullptr);
  EXPECT_EQ(world.find("Player"), nullptr);
}

TEST_F(WorldTest, EveryObjectWalkGoesDepthFirstAndMayWalkAgainInside) {
  SceneObject& stage = world.create("Stage");
  world.create("Ship", &stage.node());
  SceneObject& wing = world.create("Wing", &stage.node());
  world.create("Gun", &wing.node());
  world.create("Sky");
  SceneObject& gone = world.create("Gone");
  world.destroyNow(gone);
  std::string order, inner;
  world.forEachObject([&](SceneObject& o) {
    order += o.name() + " ";
    // a walk inside a walk (a callback looking for something) sees everything and leaves the
    // outer walk where it was
    if (o.name() == "Ship") world.forEachObject([&](SceneObject& p) { inner += p.name() + " "; });
  });
  EXPECT_EQ(order, "Stage Ship Wing Gun Sky ");
  EXPECT_EQ(inner, order);
  // a callback that throws leaves the next walk whole
  EXPECT_THROW(world.forEachObject([](SceneObject& o) {
    // Wing is the third of five objects, so the exception leaves the walk half done.
    if (o.name() == "Wing") throw std::runtime_error("stop");
  }),
               std::runtime_error);
  order.clear();
  world.forEachObject([&](SceneObject& o) { order += o.name() + " "; });
  EXPECT_EQ(order, "Stage Ship Wing Gun Sky ");
}

TEST_F(WorldTest, ReparentKeepsWorldPlacementUnlessAskedNot) {
  SceneObject& a = world.create("A");
  a.node().setPosition({10, 0, 0});
  a.node().setLocalScale({2, 2, 2});
  SceneObject& b = world.create("B");
  b.node().setPosition({11, 0, 0});
  // The position of 11 is kept by solving for the local one: (11 - 10) / 2 = 0.5, with the parent
  // at 10 and scaled by 2.
  b.node().setParent(&a.node());
  EXPECT_NEAR(b.node().position().x, 11.f, 1e-5f);
  EXPECT_NEAR(b.node().localPosition().x, 0.5f, 1e-5f);
  // With false the local 0.5 is kept instead, and without a parent it becomes the world position.
  b.node().setParent(nullptr, false);
  EXPECT_NEAR(b.node().position().x, 0.5f, 1e-5f);
}

TEST_F(WorldTest, SiblingOrderMovesFirstAndLast) {
  SceneObject& p = world.create("P");
  SceneObject& a = world.create("a", &p.node());
  SceneObject& b = world.create("b", &p.node());
  SceneObject& c = world.create("c", &p.node());
  // The order goes from a b c to c a b, and then to c b a once a moves last.
  c.node().setAsFirstSibling();
  EXPECT_EQ(p.node().child(0), &c.node());
  a.node().setAsLastSibling();
  EXPECT_EQ(p.node().child(2), &a.node());
  EXPECT_EQ(p.node().child(1), &b.node());
  EXPECT_EQ(p.node().child(3), nullptr);
}

TEST_F(WorldTest, MissingReferenceInACallbackIsLoggedOnceAndTheGameGoesOn) {
  log::Capture logs;
  SceneObject& o = world.create("Ship");
  Recorder& r = o.addComponent<Recorder>();
  // The peer was never set, so the invoked method meets an empty Ref and throws inside the step.
  r.invoke("UsePeer", 0);
  world.step(1 / 60.f);
  world.step(1 / 60.f);
  EXPECT_EQ(logs.count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.contains("Recorder.UsePeer on \"Ship\""));
  EXPECT_TRUE(logs.contains("Ref<probes::Recorder> is empty"));
  // Both frames were counted, so the failed call did not stop the component's own frame callback.
  EXPECT_EQ(r.frames, 2);
}

TEST_F(WorldTest, PersistentObjectsSurviveUnload) {
  SceneObject& keep = world.create("Keep");
  world.create("Drop");
  // The mark has to be set before the unload, which drops whatever does not carry it.
  world.makePersistent(keep);
  world.unloadScene();
  world.sweep();
  EXPECT_NE(world.find("Keep"), nullptr);
  EXPECT_EQ(world.find("Drop"), nullptr);
}

TEST_F(WorldTest, ComponentLookupOnParentsAndChildren) {
  SceneObject& a = world.create("A");
  SceneObject& b = world.create("B", &a.node());
  SceneObject& c = world.create("C", &b.node());
  auto& inert = a.addComponent<probes::Inert>();
  auto& rec = c.addComponent<Recorder>();
  EXPECT_EQ(c.getComponentInParent<probes::Inert>(), &inert);
  EXPECT_EQ(a.getComponentInChildren<Recorder>(), &rec);
  c.setActive(false);
  // An inactive object is passed over unless the caller asks for it with true.
  EXPECT_EQ(a.getComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(a.getComponentInChildren<Recorder>(true), &rec);
}

TEST(Types, OnlyOverriddenFrameCallbacksAreRun) {
  probes::registerAll();
  EXPECT_EQ(typeOf<probes::Inert>().callbacks, 0u);
  // The mask is compared whole: a callback bit set without an override would fail here as surely
  // as a missing one.
  EXPECT_EQ(typeOf<Recorder>().callbacks, kCbStart | kCbFrame);
  EXPECT_TRUE(typeOf<Recorder>().isA(typeOf<Behaviour>()));
  EXPECT_NE(typeOf<Recorder>().findField("enabled"), nullptr);  // from the base class
}

}  // namespace
